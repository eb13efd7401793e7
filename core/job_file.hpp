// A job kept as a file of answers: the lines an operator would type, in the
// order the dialogue asks, so that feeding the file gives the same job.
#pragma once

#include <string>
#include <string_view>

namespace pcb {

struct PlacementJob;
class PlacementProgram;

// The typed lines of a job, built answer by answer.
class JobAnswers {
 public:
  // A real in the shortest form that reads back as the same double.
  void Number(double v);
  // Two reals on one line, as the base hole and the pockets may be typed.
  void Numbers(double first, double second);
  void Integer(int v);
  // A text answer, code page 866, as the whole line.
  void Text(std::string_view cp866);
  void Empty() { lines_ += '\n'; }
  // The lines in UTF-8, as a terminal would type them.
  const std::string& Lines() const { return lines_; }

 private:
  std::string lines_;
};

// The shortest text that reads back as the same double ("12.5", "-0",
// "1e+300").
std::string FormatAnswer(double v);

// True for a number that no answer has set: +0.
bool Unset(double v);

// The whole answer file of the final job: the program's answers (its
// corrections included), then the lines of the two pauses.
std::string SavedJob(const PlacementProgram& program, const PlacementJob& job);

}  // namespace pcb
