// The summary of a board's plan: job lines with designator lists wrapped to
// the console's width, the totals and the shell commands of the jobs.
#include "plan/plan_summary.hpp"

#include "model/control_program.hpp"
#include "text/console_limits.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/shell_word.hpp"
#include "text/shown_text.hpp"
#include "text/wrapped_text.hpp"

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
    return Shown(input.Designators[index], ShownWhole);
  return std::to_string(part + 1);
}

// The names after an indent, as many on a line as fit (UTF-8 in, code
// page 866 out).
void AddWrapped(std::string& text, const std::vector<std::string>& names) {
  if (names.empty()) return;
  std::string line(Indent, ' ');
  for (const std::string& name : names) line += (line.size() == Indent ? "" : " ") + name;
  text += Cp(Wrapped(line, LineWidth, Indent));
}

}  // namespace

std::string PlanSummaryText(const PlanSummaryInput& input) {
  static const BoardPlan no_plan;
  const BoardPlan& plan = input.Plan ? *input.Plan : no_plan;
  std::string text;
  for (std::size_t k = 0; k < plan.Jobs.size(); ++k) {
    const BoardJob& job = plan.Jobs[k];
    const std::string number = std::to_string(k + 1);
    text += Cp("Задание ") + std::string(number.size() < 2 ? 1 : 0, ' ') + number + ": " +
            ElementCount(job.Parts.size()) + Cp(", длина пути ") +
            NumericField(job.Travel, 6, false) + "\n";
    std::vector<std::string> names;
    for (const int part : job.Parts) names.push_back(PartName(input, part));
    AddWrapped(text, names);
  }
  double percent = 0;
  if (input.PlainTravel > 0) percent = (input.PlainTravel - plan.Travel) / input.PlainTravel * 100;
  text += Cp("Общая длина пути : ") + NumericField(plan.Travel, 6, false) + "\n";
  text += Cp("По порядку файла : ") + NumericField(input.PlainTravel, 6, false) +
          Cp(", план короче на ") + FormatFixed(percent, 5, 1, false) + " %\n";
  if (input.Gap)
    text += Cp("Нижняя граница   : ") + NumericField(input.Gap->Bound, 6, false) +
            Cp(", план " + GapWords(*input.Gap, 5)) + "\n";
  text += Cp("Запуск заданий:") + "\n";
  for (const std::string& file : input.JobFiles)
    text +=
        Cp(ShellCommand({input.Program, "--route", "shortest", "--job", file}, LineWidth)) + "\n";
  if (!input.SheetFiles.empty()) text += Cp("Листы наладки:") + "\n";
  for (const std::string& file : input.SheetFiles) text += Cp(Shown(file, ShownWhole)) + "\n";
  return text;
}

}  // namespace pcb
