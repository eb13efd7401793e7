// brel: ICs whose type is coded in the code bar of a cassette; its machine
// moves the coordinate table by relative steps.
#pragma once

#include <string>

#include "machine/machine.hpp"

namespace pcb::brel {

// What the operator loads for brel: cassettes by IC code.
inline constexpr SetupColumn BrelSetup[] = {
    {.Title = "код ИМС", .Field = &Element::IcCode},
};

// What brel is, as constants.
inline constexpr MachineData BrelData{
    .Name = "brel",
    .Purpose =
        "brel планирует работу координатного стола автомата, устанавливающего\n"
        "микросхемы, тип которых закодирован в кодовой планке кассеты.",
    .NamedJob = false,
    .TableTitle = "           Параметры установки микросхем",
    .TableHeader = "номер м/с    по X   по Y  код ИМС  угол установки\n",
    .CorrectionQuestion = "Есть ли ошибка в координатах микросхем? (0-нет, 1-да)",
    .OrderPitch = 10,
    .ReportFileName = "brel.bmp",
    .CompletionMessage = "report saved to file {report}. Press Enter key to exit and enjoy... ;)",
    .PictureMarks = MarkShape::Chip,
    .Setup = BrelSetup,
};

// The accepted IC codes, 0..999.
bool AcceptIcCode(double v);

// A distance of 0 or more as a quotient by 7 (3 digits, zero-filled) and the
// remainder (1 digit, rounded).
std::string DistanceField(double d);

class BrelMachine final : public Machine {
 public:
  BrelMachine() : Machine(BrelData) {}
  void AskJob(ConsoleDialog& dialog, PlacementJob& job) override;
  std::string TableRow(const PlacementJob& job, int element) const override;
  void Correct(ConsoleDialog& dialog, PlacementJob& job) override;
  void WriteAnswers(const PlacementJob& job, JobAnswers& answers) const override;
  void BuildControlProgram(const PlacementJob& job, RouteOrder& order,
                           ControlProgram& program) const override;
  void DrawElementMark(GraphicsScreen& screen, const PlacementJob& job, int element) const override;
  ImportRules Import() const override;

 private:
  // The four questions of one element; a correction takes X and Y unchecked.
  void AskElement(ConsoleDialog& dialog, Element& element, int number, bool checked) const;
};

}  // namespace pcb::brel
