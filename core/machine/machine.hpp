// A machine: the constants that say what it is (MachineData) and the few
// things in which the machines really differ, which each machine supplies.
#pragma once

#include <string>

#include "import/import_rules.hpp"
#include "io/graphics_screen.hpp"
#include "machine/dialogue.hpp"
#include "model/control_program.hpp"
#include "model/job.hpp"
#include "model/machine_data.hpp"
#include "model/route_order.hpp"

namespace pcb {

class JobAnswers;

// What a machine adds to the shared run: its data, its questions, its
// control program, its marks on the route screen and how it imports.
class Machine {
 public:
  explicit Machine(const MachineData& data) : data_(data) {}
  virtual ~Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineData& Data() const { return data_; }

  // The constants, as the run shows them: the name and the report file as
  // written, the console texts in code page 866.
  std::string Name() const { return std::string(data_.Name); }
  std::string Purpose() const;
  bool NamedJob() const { return data_.NamedJob; }
  std::string TableTitle() const;
  std::string TableHeader() const;
  std::string CorrectionQuestion() const;
  int OrderPitch() const { return data_.OrderPitch; }
  std::string ReportFileName() const { return std::string(data_.ReportFileName); }
  std::string CompletionMessage() const;
  MarkShape PictureMarks() const { return data_.PictureMarks; }

  // Start-up work before the first start of "rk.com".
  virtual void StartUp() {}
  // The questions of the dialogue: the job's own data, then every element.
  virtual void AskJob(ConsoleDialog& dialog, PlacementJob& job) = 0;
  // One row of the parameter table for an element, without line end.
  virtual std::string TableRow(const PlacementJob& job, int element) const = 0;
  // After a correction answer other than 0: choose the element and ask its
  // questions again.
  virtual void Correct(ConsoleDialog& dialog, PlacementJob& job) = 0;
  // The answers that give this job when typed: the dialogue's, then the
  // corrections needed for what the dialogue alone cannot set, then the
  // correction answer 0.
  virtual void WriteAnswers(const PlacementJob& job, JobAnswers& answers) const = 0;

  // The control program of the job in route order; order[0] is set to 0.
  virtual void BuildControlProgram(const PlacementJob& job, RouteOrder& order,
                                   ControlProgram& program) const = 0;

  // The element's mark on the route screen.
  virtual void DrawElementMark(GraphicsScreen& screen, const PlacementJob& job,
                               int element) const = 0;

  // How a job is read from the board's design (--import): the parts
  // table's attributes and the orientation rule.  None by default.
  virtual ImportRules Import() const { return {}; }

 private:
  MachineData data_;
};

}  // namespace pcb
