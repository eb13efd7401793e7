// The question rules that every question of the three programs follows: a
// prompt without line end, numbers read one by one from typed lines, the rest
// of a line discarded after the last number of a question, and a question
// asked again with the same prompt until its answer is accepted.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "io/console.hpp"

namespace pcb {

// Thrown when the input ends before the job is complete: the console's, or
// the answers of an AnswerSource at a fault of theirs.  The one exception
// of the programs: it ends the run's dialogue wherever it stands.
class InputEnded : public std::runtime_error {
 public:
  InputEnded() : std::runtime_error("input ended") {}
};

// Where the dialogue's answers come from when they do not come from the
// console: the lines of a job file, each checked against the question it
// answers.  A numeric question is named by its label ("микросхема 1: X");
// a text question takes the whole line.
class AnswerSource {
 public:
  virtual ~AnswerSource() = default;
  // The answer on the next line for the question labelled `label` (code
  // page 866, held to the line input's length); a line without any answer
  // is blank.  At the end of the answers it ends the input (InputEnded).
  virtual std::string Line(std::string_view label) = 0;
  // The next line as a whole, for a text question.
  virtual std::string TextLine() = 0;
  // The question did not take what was read for it: `text` is a refused
  // answer, or (`trailing`) what followed the answer on its line.  Ends
  // the input (InputEnded).
  virtual void NotTaken(std::string_view label, std::string_view text, bool trailing) = 0;
  // The job is complete: what is left holds no answer.
  virtual void End() = 0;
  // The designator that the answers name for element `element` of the job
  // (an imported board's "U3"), or nothing.
  virtual std::string Designator(int /*element*/) const { return {}; }
};

// The questions of a dialogue on the console.  The answers are typed lines
// of the console, or the lines of an AnswerSource: then a refused answer
// ends the dialogue instead of asking again, and each line read is shown
// behind its prompt as a terminal shows a typed line.  `label` names the
// question for the answer source (UTF-8).
class ConsoleDialog {
 public:
  using Accept = std::function<bool(double)>;

  explicit ConsoleDialog(Console& console, AnswerSource* answers = nullptr)
      : console_(console), answers_(answers) {}
  Console& Out() { return console_; }
  // Where the answers come from besides the console, if anywhere.
  const AnswerSource* Answers() const { return answers_; }

  // A real number; the prompt is written again until accept() holds.
  double AskReal(std::string_view prompt, const Accept& accept, std::string_view label = {});
  double AskReal(std::string_view prompt) {
    return AskReal(prompt, [](double) { return true; });
  }
  // Two real numbers, read one after the other, from one line or two.
  std::pair<double, double> AskRealPair(std::string_view prompt, std::string_view label = {});
  // A whole number within lowest..highest (at most -32768..32767).
  int AskInteger(std::string_view prompt, int lowest = -32768, int highest = 32767,
                 std::string_view label = {});
  // The whole typed line, as it is.
  std::string AskText(std::string_view prompt);
  // The job is complete: an answer source must hold nothing more.
  void Finish() {
    if (answers_ != nullptr) answers_->End();
  }

 private:
  // The next blank-separated token, reading further lines as needed.
  std::string NextToken(std::string_view label);
  // After the last number of a question: the rest of its line.
  void FinishLine(std::string_view label);
  // After a refused answer: asked again, or the end of an answer source.
  void Refuse(std::string_view label, std::string_view answer);
  void DiscardRestOfLine() {
    line_.clear();
    pos_ = 0;
  }
  // The next line for the question labelled `label`, or for the text
  // question when `text`.
  std::string ReadLineOrThrow(std::string_view label, bool text = false);

  Console& console_;
  AnswerSource* answers_;
  std::string line_;
  std::size_t pos_ = 0;
};

}  // namespace pcb
