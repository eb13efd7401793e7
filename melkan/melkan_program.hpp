// melkan: ICs that its machine takes from numbered pockets of a magazine; the
// control program gives absolute coordinates in hundredths, the pockets and
// whether to check that the IC is there.
#pragma once

#include "job.hpp"
#include "program_listing.hpp"

namespace pcb::melkan {

class MelkanProgram final : public PlacementProgram {
 public:
  std::string Name() const override { return "melkan"; }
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
  int OrderPitch() const override { return 10; }
  std::string ReportFileName() const override { return "melkan.bmp"; }
  std::string CompletionMessage() const override;
  ImportRules Import() const override;

 private:
  // The five questions of one element, the same at first entry and in a
  // correction.
  void AskElement(ConsoleDialog& dialog, Element& element, int number) const;
};

}  // namespace pcb::melkan
