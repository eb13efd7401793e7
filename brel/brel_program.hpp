// brel: ICs whose type is coded in the code bar of a cassette; its machine
// moves the coordinate table by relative steps.
#pragma once

#include "job.hpp"
#include "program_listing.hpp"

namespace pcb::brel {

// The accepted IC codes, 0..999.
bool AcceptIcCode(double v);

// A distance of 0 or more as a quotient by 7 (3 digits, zero-filled) and the
// remainder (1 digit, rounded).
std::string DistanceField(double d);

class BrelProgram final : public PlacementProgram {
 public:
  std::string Name() const override { return "brel"; }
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
  int OrderPitch() const override { return 10; }
  std::string ReportFileName() const override { return "brel.bmp"; }
  std::string CompletionMessage() const override;
  ImportRules Import() const override;

 private:
  // The four questions of one element; a correction takes X and Y unchecked.
  void AskElement(ConsoleDialog& dialog, Element& element, int number,
                  bool checked) const;
};

}  // namespace pcb::brel
