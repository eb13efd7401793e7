// A job kept as a file of answers: the lines an operator would type, in the
// order the dialogue asks, so that feeding the file gives the same job.
#pragma once

#include <string>
#include <string_view>

namespace pcb {

struct PlacementJob;
class Machine;

// The typed lines of a job, built answer by answer.  Each numeric answer
// carries, on its line, a comment that names its question
// ("30   # микросхема 1: X"): the dialogue reads the number and ignores the
// rest of the line, and a job file read with --job is checked against it.
class JobAnswers {
 public:
  // A real in the shortest form that reads back as the same double.
  void Number(double v, std::string_view label);
  // Two reals on one line, as the base hole and the pockets may be typed.
  void Numbers(double first, double second, std::string_view label);
  void Integer(int v, std::string_view label);
  // A text answer, code page 866, as the whole line (no comment: it would
  // be part of the text).
  void Text(std::string_view cp866);
  void Empty() { lines_ += '\n'; }
  // The lines in UTF-8, as a terminal would type them.
  const std::string& Lines() const { return lines_; }

 private:
  void Answer(const std::string& answer, std::string_view label);
  std::string lines_;
};

// What stands between an answer and the label of its question.
inline constexpr std::string_view AnswerCommentMark = "   # ";

// The shortest text that reads back as the same double ("12.5", "-0",
// "1e+300").
std::string FormatAnswer(double v);

// True for a number that no answer has set: +0.
bool Unset(double v);

// The whole answer file of the final job: the machine's answers (its
// corrections included), then the lines of the two pauses.
std::string SavedJob(const Machine& machine, const PlacementJob& job);

}  // namespace pcb
