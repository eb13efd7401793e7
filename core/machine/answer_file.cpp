// The lines of a job file given to the dialogue one by one, each checked
// against the question that asks for it, and the whole file tried before a
// run starts.
#include "machine/answer_file.hpp"

#include "io/console.hpp"
#include "machine/correction_loop.hpp"
#include "model/job.hpp"
#include "text/console_limits.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/shown_text.hpp"
#include "text/utf8.hpp"

namespace pcb {

namespace {

// Where a job file is tried: nothing is shown, nothing is read.
class SilentConsole final : public Console {
 public:
  bool WaitForInput(int) override { return true; }

 protected:
  void PutBytes(std::string_view) override {}
  void PutClearScreen() override {}
  std::optional<std::string> GetRawLine() override { return std::nullopt; }
  bool InputEchoes() const override { return false; }
};

// A line of the file as the console's line input would give it.
std::string AsTyped(std::string_view utf8) {
  std::string line = Utf8ToCp866(utf8);
  if (line.size() > MaxInputLine) line.resize(MaxInputLine);
  return line;
}

// Text of the file in a message, and the label of a question.
std::string Quoted(std::string_view utf8) { return "«" + Shown(utf8) + "»"; }
std::string Question(std::string_view label) { return "«" + std::string(label) + "»"; }

}  // namespace

bool NamesQuestion(std::string_view comment, std::string_view label) {
  if (comment == label) return true;
  // "микросхема 1 (U3): X" names "микросхема 1: X".
  const std::size_t colon = label.find(": ");
  if (colon == std::string_view::npos) return false;
  const std::string_view subject = label.substr(0, colon);
  const std::string_view question = label.substr(colon);
  return comment.size() > subject.size() + 3 + question.size() &&
         comment.substr(0, subject.size()) == subject &&
         comment.substr(subject.size(), 2) == " (" &&
         comment[comment.size() - question.size() - 1] == ')' &&
         comment.substr(comment.size() - question.size()) == question;
}

std::string DesignatorNamed(std::string_view comment, std::string_view label) {
  if (comment == label || !NamesQuestion(comment, label)) return {};
  const std::size_t subject = label.find(": ");
  const std::size_t question = label.size() - subject;
  return std::string(comment.substr(subject + 2, comment.size() - question - subject - 3));
}

AnswerFile::AnswerFile(std::string file_name, std::string text)
    : file_(std::move(file_name)), text_(std::move(text)), lines_(text_) {}

bool AnswerFile::Next(std::string_view& line) {
  if (!lines_.Next(line)) return false;
  if (!IsUtf8(line)) Refuse(lines_.Number(), "строка не в кодировке UTF-8");
  return true;
}

void AnswerFile::Refuse(int line, const std::string& what) {
  fault_ = Fault{what, Shown(file_, ShownWhole), line};
  throw InputEnded();
}

Expected<void> AnswerFile::Taken() const {
  if (!fault_) return {};
  return *fault_;
}

std::string AnswerFile::Line(std::string_view label) {
  std::string_view line;
  if (!Next(line))
    Refuse(0, "файл закончился раньше задания: нет ответа на вопрос " + Question(label));
  if (TrimBlanks(line).empty()) return {};
  const std::size_t mark = line.find('#');
  if (mark == std::string_view::npos)
    Refuse(lines_.Number(),
           "у ответа нет пометки вопроса (ожидается «# " + std::string(label) + "»)");
  const std::string_view comment = TrimBlanks(line.substr(mark + 1));
  if (!NamesQuestion(comment, label))
    Refuse(lines_.Number(),
           "ответ помечен " + Quoted(comment) + ", а спрашивается " + Question(label));
  // An element's label ends in its number: "микросхема 1".
  if (const std::string designator = DesignatorNamed(comment, label); !designator.empty()) {
    const std::string_view subject = label.substr(0, label.find(": "));
    const std::size_t blank = subject.rfind(' ');
    if (const std::optional<int> element =
            ParseInteger(subject.substr(blank == std::string_view::npos ? 0 : blank + 1)))
      designators_[*element] = designator;
  }
  const std::string_view answer = TrimBlanks(line.substr(0, mark));
  if (answer.empty()) Refuse(lines_.Number(), "нет ответа на вопрос " + Question(label));
  return AsTyped(answer);
}

std::string AnswerFile::TextLine() {
  std::string_view line;
  if (!Next(line)) Refuse(0, "файл закончился раньше задания: нет имени программы");
  // A text of the file goes into the control program and onto the
  // console: its control characters as "?".
  return AsTyped(Shown(line, ShownWhole));
}

void AnswerFile::NotTaken(std::string_view label, std::string_view text, bool trailing) {
  const std::string shown = Quoted(Cp866ToUtf8(text));
  if (trailing)
    Refuse(lines_.Number(), "после ответа на вопрос " + Question(label) + " лишнее: " + shown);
  Refuse(lines_.Number(), shown + " не годится в ответ на вопрос " + Question(label));
}

void AnswerFile::End() {
  std::string_view line;
  while (Next(line))
    if (!TrimBlanks(line).empty())
      Refuse(lines_.Number(), "лишняя строка после конца задания: " + Quoted(line));
}

std::string AnswerFile::Designator(int element) const {
  const auto found = designators_.find(element);
  return found == designators_.end() ? std::string() : found->second;
}

Expected<void> CheckAnswerFile(Machine& machine, const std::string& file_name,
                               const std::string& text) {
  AnswerFile answers(file_name, text);
  SilentConsole console;
  ConsoleDialog dialog(console, &answers);
  PlacementJob job;
  try {
    AskFinalJob(machine, dialog, job);
  } catch (const InputEnded&) {
    // Only a fault of the file ends its answers.
  }
  return answers.Taken();
}

}  // namespace pcb
