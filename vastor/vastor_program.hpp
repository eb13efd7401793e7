// vastor: axial elements, resistors and jumpers; its machine takes absolute
// coordinates in hundredths with size, method and rotation codes.
#pragma once

#include <array>
#include <string>

#include "job.hpp"
#include "program_listing.hpp"

namespace pcb::vastor {

class VastorProgram final : public PlacementProgram {
 public:
  // Rows of the letter scale, 1..26; row k stands for k * 0.2.
  static constexpr int ScaleRows = 26;

  void StartUp() override;
  std::string Name() const override { return "vastor"; }
  bool NamedJob() const override { return true; }
  std::string Purpose() const override;
  void AskJob(ConsoleDialog& dialog, PlacementJob& job) override;
  std::string TableTitle() const override;
  std::string TableHeader() const override;
  std::string TableRow(const PlacementJob& job, int element) const override;
  std::string CorrectionQuestion() const override;
  void Correct(ConsoleDialog& dialog, PlacementJob& job) override;
  void WriteAnswers(const PlacementJob& job, JobAnswers& answers) const override;
  void BuildControlProgram(const PlacementJob& job, RouteOrder& order,
                           ControlProgram& program) const override;
  void DrawElementMark(GraphicsScreen& screen, const PlacementJob& job,
                       int element) const override;
  MarkShape PictureMarks() const override;
  int OrderPitch() const override { return 20; }
  std::string ReportFileName() const override { return "VASTOR.bmp"; }
  std::string CompletionMessage() const override;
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
