// The plan of the parts of another turn: the board (and a panel's copies)
// turned as a whole, the base hole with it, an offset into the field, the
// import tried with those options before its command is printed.
#include "run/other_turn.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "import/job_import.hpp"
#include "machine/machine_import.hpp"
#include "plan/board_plan.hpp"
#include "run/command_options.hpp"
#include "text/console_limits.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/shell_word.hpp"
#include "text/shown_text.hpp"
#include "text/wrapped_text.hpp"

namespace pcb {

namespace {

struct Point {
  double X = 0, Y = 0;
};

// (x, y) turned counter-clockwise by a right angle.
Point Turned(Point p, int degrees) {
  switch (degrees) {
    case 90:
      return {-p.Y, p.X};
    case 180:
      return {-p.X, -p.Y};
    case 270:
      return {p.Y, -p.X};
    default:
      return p;
  }
}

std::vector<const LeftOutPart*> TurnedParts(const ImportedBoard& board) {
  std::vector<const LeftOutPart*> parts;
  for (const LeftOutPart& part : board.LeftOut)
    if (part.Reason == LeftOutReason::AngleOfAnotherTurn) parts.push_back(&part);
  return parts;
}

// The turns that take every one of the parts; where none takes them all,
// those of the first.
std::vector<int> CommonTurns(const std::vector<const LeftOutPart*>& parts) {
  std::vector<int> common = parts.front()->Turns;
  for (const LeftOutPart* part : parts) {
    std::vector<int> both;
    std::set_intersection(common.begin(), common.end(), part->Turns.begin(), part->Turns.end(),
                          std::back_inserter(both));
    common = std::move(both);
  }
  return common.empty() ? parts.front()->Turns : common;
}

// The control program name of the plan of another turn: its jobs' programs
// must not take the names of the first plan's (NAME1, NAME2, …) in the
// machine's store; NAME-R90-1, NAME-R90-2, … differ from them whatever NAME
// is.  Code page 866, as the name.
std::string OtherTurnName(const std::string& name, int turn) {
  return name + "-R" + std::to_string(turn) + "-";
}

std::string OtherDirectory(std::string directory, int turn) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory + "-rotate" + std::to_string(turn);
}

// The options for the parts with the board turned to `turn`, or why none
// bring them and the base hole into the field together.
Expected<RunOptions> OptionsForTurn(const RunOptions& options,
                                    const std::vector<const LeftOutPart*>& parts, int turn) {
  const ImportOptions& import = *options.Import;
  const int delta = ((turn - import.Rotate) % 360 + 360) % 360;
  // Each place before the offset, turned with the board: the whole panel
  // turns as one about the design's origin, turned over or not.
  const auto place = [&](double x, double y) {
    return Turned({x - import.OffsetX, y - import.OffsetY}, delta);
  };
  const Point base = place(import.BaseHoleX, import.BaseHoleY);
  double low_x = base.X, high_x = base.X, low_y = base.Y, high_y = base.Y;
  for (const LeftOutPart* part : parts) {
    const Point p = place(part->X, part->Y);
    low_x = std::min(low_x, p.X), high_x = std::max(high_x, p.X);
    low_y = std::min(low_y, p.Y), high_y = std::max(high_y, p.Y);
  }
  const std::optional<double> dx = ShiftIntoField(low_x, high_x);
  const std::optional<double> dy = ShiftIntoField(low_y, high_y);
  if (!dx || !dy)
    return Failure("с --rotate " + std::to_string(turn) +
                   " эти детали и базовое отверстие не вмещаются в поле 0..250 вместе");
  RunOptions plan = options;
  ImportOptions& turned = *plan.Import;
  turned.Rotate = turn;
  if (!import.ProgramName.empty()) turned.ProgramName = OtherTurnName(import.ProgramName, turn);
  plan.PlanDirectory = OtherDirectory(*options.PlanDirectory, turn);
  turned.OffsetX = ToNanometre(*dx) + 0.0;
  turned.OffsetY = ToNanometre(*dy) + 0.0;
  turned.BaseHoleX = ToNanometre(base.X + *dx) + 0.0;
  turned.BaseHoleY = ToNanometre(base.Y + *dy) + 0.0;
  return plan;
}

// The plan's import tried: it must take exactly the parts of the other
// turn, and no more than a plan takes.
Expected<void> TryPlan(const Machine& machine, const RunOptions& plan,
                       const std::vector<const LeftOutPart*>& parts) {
  const Expected<BoardImport> outcome = ImportBoard(*plan.Import, machine);
  if (!outcome) return outcome.Faults().front();
  std::vector<std::string> wanted, taken;
  for (const LeftOutPart* part : parts) wanted.push_back(part->Designator);
  for (const ImportedPart& part : outcome->Board.Parts) taken.push_back(part.Designator);
  std::sort(wanted.begin(), wanted.end());
  std::sort(taken.begin(), taken.end());
  if (taken != wanted)
    return Failure("с --rotate " + std::to_string(plan.Import->Rotate) +
                   " берутся не ровно эти детали");
  if (taken.size() > static_cast<std::size_t>(MaxPlanParts))
    return Failure("их больше, чем берётся в один план (" + std::to_string(MaxPlanParts) + ")");
  return {};
}

std::string Pair(double x, double y) { return ShownLength(x) + "," + ShownLength(y); }

}  // namespace

std::optional<Expected<RunOptions>> PlanOtherTurn(const Machine& machine, const RunOptions& options,
                                                  const ImportedBoard& board) {
  const std::vector<const LeftOutPart*> parts = TurnedParts(board);
  if (parts.empty() || !options.Import || !options.PlanDirectory) return std::nullopt;
  std::optional<Expected<RunOptions>> first;
  for (const int turn : CommonTurns(parts)) {
    Expected<RunOptions> plan = OptionsForTurn(options, parts, turn);
    if (plan) {
      const Expected<void> tried = TryPlan(machine, *plan, parts);
      if (tried) return plan;
      plan = tried.Faults();
    }
    if (!first) first = std::move(plan);
  }
  return first;
}

std::string PlanCommand(const std::string& program, const Machine& machine,
                        const RunOptions& options) {
  const ImportOptions& import = *options.Import;
  std::vector<std::string> words = {program,
                                    "--import",
                                    import.PositionsFile,
                                    "--parts",
                                    import.PartsFile,
                                    "--base-hole",
                                    Pair(import.BaseHoleX, import.BaseHoleY)};
  if (import.Side == BoardSide::Bottom) words.insert(words.end(), {"--side", "bottom"});
  if (import.Bottom != BottomRows::TopView)
    words.insert(words.end(), {"--bottom-file", std::string(BottomFileValue(import.Bottom))});
  words.insert(words.end(), {"--rotate", std::to_string(import.Rotate)});
  if (import.Panel) {
    words.insert(words.end(),
                 {"--panel",
                  std::to_string(import.Panel->Columns) + "x" + std::to_string(import.Panel->Rows),
                  "--pitch", Pair(import.Panel->PitchX, import.Panel->PitchY)});
    if (!import.SkippedCopies.empty()) {
      std::string copies;
      for (const int copy : import.SkippedCopies) {
        if (!copies.empty()) copies += ',';
        copies += std::to_string(copy);
      }
      words.insert(words.end(), {"--skip-copies", copies});
    }
    if (import.BoardSize)
      words.insert(words.end(),
                   {"--board-size", Pair(import.BoardSize->first, import.BoardSize->second)});
  }
  words.insert(words.end(), {"--offset", Pair(import.OffsetX, import.OffsetY)});
  if (machine.NamedJob())
    words.insert(words.end(), {"--name", Cp866ToUtf8(import.ProgramName), "--table-circle",
                               ShortestForm(import.TableCircle)});
  if (options.Format == ProgramFormat::Unix)
    words.insert(words.end(), {"--program-format", "unix"});
  words.insert(words.end(), {"--plan", *options.PlanDirectory});
  return ShellCommand(words, ConsoleColumns - 1);
}

std::string OtherTurnText(const std::string& program, const Machine& machine,
                          const RunOptions& options, const ImportedBoard& board) {
  std::map<std::vector<int>, std::vector<std::string>> by_turns;
  std::size_t count = 0;
  for (const LeftOutPart& part : board.LeftOut)
    if (part.Reason == LeftOutReason::AngleOfAnotherTurn) {
      by_turns[part.Turns].push_back(Shown(part.Designator));
      ++count;
    }
  if (count == 0) return {};
  std::string text = "Не в плане, нужен другой поворот платы: " + std::to_string(count) + " " +
                     std::string(CountWord(count, "деталь", "детали", "деталей")) + "\n";
  for (const auto& [turns, designators] : by_turns) {
    std::string line = "    " + TurnsText(turns) + ":";
    for (const std::string& designator : designators) line += " " + designator;
    text += Wrapped(line, ConsoleColumns - 1, 7);
  }
  const std::optional<Expected<RunOptions>> plan = PlanOtherTurn(machine, options, board);
  if (!plan) return text;
  if (!*plan)
    return text + "Их план с тем же базовым отверстием не составить:\n" +
           Wrapped("    " + plan->Faults().front().Message(), ConsoleColumns - 1, 4);
  const RunOptions& turned = **plan;
  text += "Их план, плата повёрнута (--rotate " + std::to_string(turned.Import->Rotate) +
          ") вместе с базовым отверстием:\n" + PlanCommand(program, machine, turned) + "\n";
  return text;
}

}  // namespace pcb
