// vastor: axial elements, resistors and jumpers; its machine takes absolute
// coordinates in hundredths with size, method and rotation codes.
#pragma once

#include <array>
#include <string>

#include "machine/machine.hpp"

namespace pcb::vastor {

// What the operator loads for vastor: resistors and links of one lead,
// spacing, body and insertion method together.
inline constexpr SetupColumn VastorSetup[] = {
    {.Title = "элемент", .Field = &Element::ElementKind, .Words = {"резистор", "перемычка"}},
    {.Title = "вывод", .Field = &Element::LeadDiameter, .Decimals = 2},
    {.Title = "шаг", .Field = &Element::HoleSpacing, .Decimals = 3},
    {.Title = "корпус",
     .Field = &Element::BodyDiameter,
     .Decimals = 2,
     .Applies = [](const Element& e) { return e.ElementKind == 0; }},
    {.Title = "метод",
     .Field = &Element::InsertMethod,
     .Words = {"", "с контролем", "без контроля", "с переносом СК"}},
};

// What vastor is, as constants.  Each header line of the table fills a
// console row of 80 columns, so neither carries a line end: the console
// starts the next row itself.
inline constexpr MachineData VastorData{
    .Name = "vastor",
    .Purpose =
        "vastor планирует работу координатного стола автомата, вставляющего\n"
        "осевые элементы: резисторы и перемычки.",
    .NamedJob = true,
    .TableTitle = "           Параметры установки элементов",
    .TableHeader =
        "номер  по X  по Y  диаметр  расстояние  резистор  диаметр  метод  "
        "угол установки"
        "                   вывода   м-ду отв.   перемычка  рез-ра  уст-ки  "
        "             ",
    .CorrectionQuestion = "Есть ли ошибка в координатах микросхем? (0-нет, 1-да)",
    .OrderPitch = 20,
    .ReportFileName = "VASTOR.bmp",
    .CompletionMessage =
        "Report saved to file {report}. Press Enter key to exit and "
        "enjoy.... ;)",
    .PictureMarks = MarkShape::Axial,
    .Setup = VastorSetup,
};

class VastorMachine final : public Machine {
 public:
  // Rows of the letter scale, 1..26; row k stands for k * 0.2.
  static constexpr int ScaleRows = 26;

  VastorMachine() : Machine(VastorData) {}
  void StartUp() override;
  void AskJob(ConsoleDialog& dialog, PlacementJob& job) override;
  std::string TableRow(const PlacementJob& job, int element) const override;
  void Correct(ConsoleDialog& dialog, PlacementJob& job) override;
  void WriteAnswers(const PlacementJob& job, JobAnswers& answers) const override;
  void BuildControlProgram(const PlacementJob& job, RouteOrder& order,
                           ControlProgram& program) const override;
  void DrawElementMark(GraphicsScreen& screen, const PlacementJob& job, int element) const override;
  ImportRules Import() const override;

  // The codes of an element line: the size letter of a resistor from the
  // letter scale ("A" for a jumper), and the letter of the insertion method.
  std::string SizeLetter(const Element& element) const;
  std::string MethodLetter(const Element& element) const;

 private:
  // Questions 5 to 12 of one element, in the dialogue and in a correction.
  void AskElement(ConsoleDialog& dialog, Element& element, int number) const;

  // Set up at start-up.
  std::string method_letters_;
  std::string letters_;
  std::array<double, ScaleRows + 1> letter_scale_{};  // row 0 unused
};

}  // namespace pcb::vastor
