// melkan: ICs that its machine takes from numbered pockets of a magazine; the
// control program gives absolute coordinates in hundredths, the pockets and
// whether to check that the IC is there.
#pragma once

#include <string>

#include "machine/machine.hpp"

namespace pcb::melkan {

// What the operator loads for melkan: the magazine's pockets, each of
// which takes one kind of IC.
inline constexpr SetupColumn MelkanSetup[] = {
    {.Title = "карманы",
     .Field = &Element::FirstPocket,
     .Last = &Element::LastPocket,
     .Place = "карман"},
};

// What melkan is, as constants.  The table header is 80 characters: the
// console breaks the row after the last of them, so the line end leaves an
// empty row before the first element.
inline constexpr MachineData MelkanData{
    .Name = "melkan",
    .Purpose =
        "melkan планирует работу координатного стола автомата, устанавливающего\n"
        "микросхемы из пронумерованных карманов магазина.",
    .NamedJob = true,
    .TableTitle = "           Параметры установки микросхем",
    .TableHeader =
        "номер м/с   по X  по Y  угол установки   номера карманов ИМС    "
        "контроль наличия\n",
    .CorrectionQuestion = "Есть ли ошибка в параметрах установки микросхем? (0-нет, 1-да)",
    .OrderPitch = 10,
    .ReportFileName = "melkan.bmp",
    // The message names the report in capitals, as it always has.
    .CompletionMessage =
        "Report saved to file MELKAN.bmp. Press Enter key to exit and "
        "enjoy... ;)",
    .PictureMarks = MarkShape::Chip,
    .Setup = MelkanSetup,
};

class MelkanMachine final : public Machine {
 public:
  MelkanMachine() : Machine(MelkanData) {}
  void AskJob(ConsoleDialog& dialog, PlacementJob& job) override;
  std::string TableRow(const PlacementJob& job, int element) const override;
  void Correct(ConsoleDialog& dialog, PlacementJob& job) override;
  void WriteAnswers(const PlacementJob& job, JobAnswers& answers) const override;
  void BuildControlProgram(const PlacementJob& job, RouteOrder& order,
                           ControlProgram& program) const override;
  void DrawElementMark(GraphicsScreen& screen, const PlacementJob& job, int element) const override;
  ImportRules Import() const override;

 private:
  // The five questions of one element, the same at first entry and in a
  // correction.
  void AskElement(ConsoleDialog& dialog, Element& element, int number) const;
};

}  // namespace pcb::melkan
