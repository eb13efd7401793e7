// The summary of a board's plan: job lines with designator lists wrapped to
// the console's width, the totals and the shell commands of the jobs.
#include "plan_summary.hpp"

#include "console_limits.hpp"
#include "control_program.hpp"
#include "cp866.hpp"
#include "numbers.hpp"
#include "shown_text.hpp"
#include "utf8.hpp"

namespace pcb {

namespace {

constexpr std::size_t LineWidth = ConsoleColumns - 1;
constexpr std::size_t Indent = 4;

std::string ElementCount(std::size_t n) {
  return std::to_string(n) + " " + Cp(CountWord(n, "элемент", "элемента", "элементов"));
}

std::string PartName(const PlanSummaryInput& input, int part) {
  const auto index = static_cast<std::size_t>(part);
  if (index < input.Designators.size() && !input.Designators[index].empty())
    return Cp(Shown(input.Designators[index], ShownWhole));
  return std::to_string(part + 1);
}

// The names after an indent, as many on a line as fit.
void AddWrapped(std::string& text, const std::vector<std::string>& names) {
  std::string line;
  for (const std::string& name : names) {
    if (!line.empty() && line.size() + 1 + name.size() > LineWidth) {
      text += line + "\n";
      line.clear();
    }
    line += line.empty() ? std::string(Indent, ' ') + name : " " + name;
  }
  if (!line.empty()) text += line + "\n";
}

// True when the shell takes the character literally outside quotes.
bool Literal(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("._-+,=:@%/").find(c) != std::string_view::npos;
}

// A character of the word that the console cannot show as it is: a control
// character, a byte that is not UTF-8, or one that code page 866 has not.
bool Unshowable(std::string_view word, std::size_t at, std::size_t length) {
  if (length == 0) return true;
  const auto c = static_cast<unsigned char>(word[at]);
  if (c < 0x20 || c == 0x7F) return true;
  return length > 1 && Utf8ToCp866(word.substr(at, length)) == "?";
}

// The word in the escapes of $'...': \xHH for a byte, \uHHHH or
// \UHHHHHHHH for a character the console cannot show.
std::string Escaped(std::string_view word) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string escaped = "$'";
  for (std::size_t at = 0; at < word.size();) {
    const std::size_t length = Utf8Length(word, at);
    if (!Unshowable(word, at, length)) {
      const char c = word[at];
      if (c == '\'' || c == '\\') escaped += '\\';
      escaped.append(word.substr(at, length));
      at += length;
      continue;
    }
    if (length <= 1) {
      const auto byte = static_cast<unsigned char>(word[at]);
      escaped += std::string("\\x") + Hex[byte >> 4] + Hex[byte & 15];
      ++at;
      continue;
    }
    char32_t code = static_cast<unsigned char>(word[at]) & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(word[at + k]) & 0x3F);
    const int digits = code > 0xFFFF ? 8 : 4;
    escaped += digits == 8 ? "\\U" : "\\u";
    for (int d = digits - 1; d >= 0; --d) escaped += Hex[(code >> (4 * d)) & 15];
    at += length;
  }
  return escaped + "'";
}

// A word for the shell: as it is when it holds only ASCII characters that
// the shell takes literally; in single quotes when the console can show it
// as it is; otherwise in the escapes of $'...' (bash, zsh, ksh), so that
// the command runs as printed and no control character reaches the
// terminal.
std::string ShellWord(const std::string& word) {
  bool plain = !word.empty();
  bool showable = true;
  for (std::size_t at = 0; at < word.size();) {
    const std::size_t length = Utf8Length(word, at);
    plain = plain && Literal(word[at]);
    showable = showable && !Unshowable(word, at, length);
    at += length == 0 ? 1 : length;
  }
  if (plain) return word;
  if (!showable) return Escaped(word);
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string PlanSummaryText(const PlanSummaryInput& input) {
  static const BoardPlan no_plan;
  const BoardPlan& plan = input.Plan ? *input.Plan : no_plan;
  std::string text;
  for (std::size_t k = 0; k < plan.Jobs.size(); ++k) {
    const BoardJob& job = plan.Jobs[k];
    const std::string number = std::to_string(k + 1);
    text += Cp("Задание ") + std::string(number.size() < 2 ? 1 : 0, ' ') + number + ": " + ElementCount(job.Parts.size()) +
            Cp(", длина пути ") + NumericField(job.Travel, 6, false) + "\n";
    std::vector<std::string> names;
    for (const int part : job.Parts) names.push_back(PartName(input, part));
    AddWrapped(text, names);
  }
  double percent = 0;
  if (input.PlainTravel > 0) percent = (input.PlainTravel - plan.Travel) / input.PlainTravel * 100;
  text += Cp("Общая длина пути : ") + NumericField(plan.Travel, 6, false) + "\n";
  text += Cp("По порядку файла : ") + NumericField(input.PlainTravel, 6, false) +
          Cp(", план короче на ") + FormatFixed(percent, 5, 1, false) + " %\n";
  text += Cp("Запуск заданий:") + "\n";
  for (const std::string& file : input.JobFiles)
    text += Cp(input.Program + " --route shortest --job " + ShellWord(file)) + "\n";
  if (!input.SheetFiles.empty()) text += Cp("Листы наладки:") + "\n";
  for (const std::string& file : input.SheetFiles) text += Cp(Shown(file, ShownWhole)) + "\n";
  return text;
}

}  // namespace pcb
