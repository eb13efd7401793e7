// A job file read with --job: the dialogue's answers, each line checked
// against the question that it answers, a fault named by file and line.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "machine/dialogue.hpp"
#include "text/csv.hpp"
#include "text/expected.hpp"
#include "text/shown_text.hpp"

namespace pcb {

class Machine;

// A job file is small: a larger one is refused unread.
inline constexpr std::size_t MaxJobFileBytes = 1u << 20;

// The answers of a job file, as a saved job writes them: a numeric answer
// with the comment "# LABEL" behind it that names its question (the label
// of an imported element may carry its designator: "микросхема 1 (U3): X"),
// a text answer as the whole line, blank lines between answers.  Whatever
// the dialogue would not take, or would take for another question, ends
// the input (InputEnded) at its fault, which Taken() then gives: in a file
// nobody is there to type the answer again.
class AnswerFile final : public AnswerSource {
 public:
  AnswerFile(std::string file_name, std::string text);
  AnswerFile(const AnswerFile&) = delete;
  AnswerFile& operator=(const AnswerFile&) = delete;

  std::string Line(std::string_view label) override;
  std::string TextLine() override;
  void NotTaken(std::string_view label, std::string_view text, bool trailing) override;
  void End() override;
  std::string Designator(int element) const override;

  // Whether the dialogue took every line it read, or the fault of the
  // file that ended it ("FILE:LINE: what" as its message, UTF-8).
  Expected<void> Taken() const;

 private:
  bool Next(std::string_view& line);
  // Keeps the fault and ends the input.
  [[noreturn]] void Refuse(int line, const std::string& what);

  std::string file_;
  std::string text_;
  TextLines lines_;
  std::map<int, std::string> designators_;  // by element number
  std::optional<Fault> fault_;              // the one that ended the input
};

// True when the comment of an answer names the question labelled `label`.
bool NamesQuestion(std::string_view comment, std::string_view label);
// The designator in a comment that names its question with one
// ("микросхема 1 (U3): X" gives "U3"), or nothing.
std::string DesignatorNamed(std::string_view comment, std::string_view label);

// Whether the program's dialogue and correction loop take a job file
// whole, or the file's fault ("FILE:LINE: what").  Nothing is shown or
// started meanwhile.
Expected<void> CheckAnswerFile(Machine& machine, const std::string& file_name,
                               const std::string& text);

}  // namespace pcb
