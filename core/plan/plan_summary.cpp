// The summary of a board's plan: job lines with designator lists wrapped to
// the console's width, the totals and the shell commands of the jobs.
#include "plan_summary.hpp"

#include "console_limits.hpp"
#include "control_program.hpp"
#include "cp866.hpp"
#include "numbers.hpp"
#include "shown_text.hpp"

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
    return Cp(input.Designators[index]);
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

// A word for the shell: as it is when it holds only ASCII characters that
// the shell takes literally, else in single quotes (so that a character
// that code page 866 shows as "?" stays literal too).
std::string ShellWord(const std::string& word) {
  bool plain = !word.empty();
  for (const char c : word) {
    const bool literal = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') ||
                         std::string_view("._-+,=:@%/").find(c) != std::string_view::npos;
    plain = plain && literal;
  }
  if (plain) return word;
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
  return text;
}

}  // namespace pcb
