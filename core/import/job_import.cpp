// The job from the board's design: the board as the machine takes it, held
// to MaxElements elements, with the base hole, name and table circle of the
// options, and the report of what was left out.
#include "import/job_import.hpp"

#include <algorithm>
#include <cmath>

#include "import/board_import.hpp"
#include "text/csv.hpp"
#include "text/file_faults.hpp"
#include "text/numbers.hpp"
#include "text/shown_text.hpp"
#include "text/text_file.hpp"

namespace pcb {

std::string TurnsText(const std::vector<int>& turns) {
  std::string text;
  for (std::size_t i = 0; i < turns.size(); ++i) {
    text += i == 0 ? "" : i + 1 == turns.size() ? " или " : ", ";
    text += "--rotate ";
    text += std::to_string(turns[i]);
  }
  return text;
}

namespace {

std::string SideName(BoardSide side) { return side == BoardSide::Top ? "top" : "bottom"; }

// The name and the table circle of a job that has them.
void CheckOpening(const ImportOptions& options, const MachineData& machine,
                  const ImportRules& rules, std::vector<Fault>& faults) {
  if (!machine.NamedJob) return;
  if (options.ProgramName.size() > 255)
    faults.push_back(Failure("--name: имя программы длиннее 255 знаков"));
  if (!AcceptTableCircle(options.TableCircle))
    faults.push_back(Failure("--table-circle: " + ShortestForm(options.TableCircle) +
                             " не годится (допустимо 0 < v ≤ 4)"));
  else if (rules.WholeTableCircle && options.TableCircle != std::floor(options.TableCircle))
    faults.push_back(Failure("--table-circle: " + ShortestForm(options.TableCircle) +
                             " не годится (для " + std::string(machine.Name) +
                             " — целое число 1..4)"));
}

// The base hole where the program's control program can take it.
void CheckBaseHole(const Element& base, const ImportOptions& options, const ImportRules& rules,
                   const std::vector<ImportedPart>& parts, std::vector<Fault>& faults) {
  std::string hole = "(";
  hole += ShownLength(base.X);
  hole += ", ";
  hole += ShownLength(base.Y);
  hole += ")";
  // Every control program writes the base hole in fields that hold the
  // field's 0..250 and no more.
  if (!InField(base.X) || !InField(base.Y)) {
    faults.push_back(
        Failure("--base-hole: " + hole + " лежит вне поля 0..250: строка базы его не вместит"));
    return;
  }
  if (rules.BaseHole == BaseHoleRule::InField) return;
  FaultList right_or_above(options.PositionsFile);
  for (const ImportedPart& part : parts) {
    if (base.X <= part.Element.X && base.Y <= part.Element.Y) continue;
    right_or_above.Add(part.Line, Shown(part.Designator) + ": базовое отверстие " + hole +
                                      " правее или выше места детали (" +
                                      ShownLength(part.Element.X) + ", " +
                                      ShownLength(part.Element.Y) +
                                      "): строка возврата ведёт стол только влево и вниз");
  }
  right_or_above.TakeInto(faults);
}

// Why a part was left out, at its line of the position file: a note of a
// valid import ("FILE:LINE: REF: why" as the fault's message), a fault of
// one that takes no part.
Fault WhyLeftOut(const ImportOptions& options, const LeftOutPart& part) {
  Fault why{Shown(part.Designator) + ": ", Shown(options.PositionsFile, ShownWhole), part.Line};
  std::string& line = why.What;
  if (part.Reason == LeftOutReason::AngleOfAnotherTurn) {
    // The angle step by step as the machine comes to see it: from below,
    // with the footprint's own zero, with the board turned.
    line += "угол " + ShortestForm(part.Angle);
    double angle = NormalAngle(part.Angle);
    if (part.FromBelow) {
      angle = *part.FromBelow;
      line += ", снизу это " + ShortestForm(angle);
    }
    if (part.AngleOffset != 0) {
      angle = NormalAngle(angle + part.AngleOffset);
      line += ", с AngleOffset " + ShortestForm(part.AngleOffset) + " это " + ShortestForm(angle);
    }
    if (options.Rotate != 0)
      line += ", с --rotate " + std::to_string(options.Rotate) + " это " +
              ShortestForm(NormalAngle(angle + options.Rotate));
    line += " — машина так не ставит, пропущена; её возьмёт ";
    line += TurnsText(part.Turns);
    return why;
  }
  line += "нет в таблице деталей, пропущена";
  if (part.NearRowLine != 0)
    line += "; похожа строка " + Shown(options.PartsFile, ShownWhole) + ":" +
            std::to_string(part.NearRowLine) + " (" + part.NearDifference + ")";
  return why;
}

// A row of the parts table that matches no part, at its line: a note, or a
// fault as WhyLeftOut's.
Fault RowMatchingNothing(const ImportOptions& options, int line) {
  return Fault{"строка не подходит ни одной детали платы", Shown(options.PartsFile, ShownWhole),
               line};
}

// The parts that no row takes, summed up by package when they are more than
// a screen holds: one line a package with its count and first designators.
// Those that a row nearly matches stay one line each.
std::vector<std::string> NotInTableLines(const ImportOptions& options, const ImportedBoard& board) {
  std::vector<std::string> lines;
  std::size_t plain = 0;
  for (const LeftOutPart& part : board.LeftOut)
    plain += part.Reason == LeftOutReason::NotInTable && part.NearRowLine == 0;
  std::vector<std::pair<std::string, std::vector<std::string>>> packages;
  for (const LeftOutPart& part : board.LeftOut) {
    if (part.Reason != LeftOutReason::NotInTable) continue;
    if (part.NearRowLine != 0 || plain <= MaxNotInTableLines) {
      lines.push_back(WhyLeftOut(options, part).Message());
      continue;
    }
    auto found = std::find_if(packages.begin(), packages.end(),
                              [&](const auto& p) { return p.first == part.Package; });
    if (found == packages.end()) found = packages.insert(found, {part.Package, {}});
    found->second.push_back(Shown(part.Designator));
  }
  for (const auto& [package, designators] : packages) {
    std::string line = Shown(options.PositionsFile, ShownWhole) + ": нет в таблице деталей, " +
                       "пропущены: " + (package.empty() ? "без корпуса" : Shown(package)) + " — " +
                       std::to_string(designators.size()) + ":";
    for (std::size_t i = 0; i < designators.size() && i < ShownDesignators; ++i)
      line += " " + designators[i];
    if (designators.size() > ShownDesignators) line += " …";
    lines.push_back(line);
  }
  return lines;
}

// What a valid import reports of the parts left out and the rows that match
// nothing: for a job all of them in the file's order (the parts of the
// other side counted in the summary only); for a plan the same but for the
// parts of another turn, which its summary lists.
void LeftOutNotes(const ImportOptions& options, const ImportedBoard& board, BoardImport& outcome) {
  std::size_t plain = 0;
  for (const LeftOutPart& part : board.LeftOut)
    plain += part.Reason == LeftOutReason::NotInTable && part.NearRowLine == 0;
  if (plain > MaxNotInTableLines) {
    // By package: the not-in-table lines first, then the parts of another
    // turn in the file's order.
    outcome.PlanNotes = NotInTableLines(options, board);
    outcome.Notes = outcome.PlanNotes;
    for (const LeftOutPart& part : board.LeftOut)
      if (part.Reason == LeftOutReason::AngleOfAnotherTurn)
        outcome.Notes.push_back(WhyLeftOut(options, part).Message());
  } else {
    for (const LeftOutPart& part : board.LeftOut) {
      if (part.Reason == LeftOutReason::OtherSide) continue;
      outcome.Notes.push_back(WhyLeftOut(options, part).Message());
      if (part.Reason == LeftOutReason::NotInTable)
        outcome.PlanNotes.push_back(outcome.Notes.back());
    }
  }
  for (const int line : board.RowsMatchingNothing) {
    outcome.Notes.push_back(RowMatchingNothing(options, line).Message());
    outcome.PlanNotes.push_back(outcome.Notes.back());
  }
}

std::string SummaryLine(const MachineData& machine, const ImportOptions& options,
                        const ImportedBoard& board) {
  const auto count = [&board](LeftOutReason reason) {
    return board.LeftOutCounts[static_cast<std::size_t>(reason)];
  };
  const std::pair<LeftOutReason, std::string> reasons[] = {
      {LeftOutReason::NotInTable, "нет в таблице деталей"},
      {LeftOutReason::OtherSide,
       "на стороне " +
           SideName(options.Side == BoardSide::Top ? BoardSide::Bottom : BoardSide::Top)},
      {LeftOutReason::AngleOfAnotherTurn, "под углом для другого --rotate"},
  };
  std::string left_out;
  for (const auto& [reason, text] : reasons)
    if (count(reason) > 0)
      left_out += (left_out.empty() ? "" : ", ") + text + " — " + std::to_string(count(reason));
  std::string line = std::string(machine.Name) + ": взято деталей — " +
                     std::to_string(board.Parts.size()) + "; " +
                     (left_out.empty() ? "пропущенных нет" : "пропущено: " + left_out);
  if (options.Panel && !options.SkippedCopies.empty())
    line += "; " + SkippedCopiesText(options.SkippedCopies);
  return line;
}

}  // namespace

namespace {

// Both files read, or what kept them from being read.
Expected<std::pair<std::string, std::string>> ReadBoth(const ImportOptions& options) {
  Expected<std::string> positions = ReadCappedFile(options.PositionsFile, MaxTableFileBytes);
  Expected<std::string> parts = ReadCappedFile(options.PartsFile, MaxTableFileBytes);
  if (positions && parts) return std::make_pair(*std::move(positions), *std::move(parts));
  std::vector<Fault> faults = positions.Faults();
  faults.insert(faults.end(), parts.Faults().begin(), parts.Faults().end());
  return faults;
}

}  // namespace

Expected<BoardImport> ImportBoard(const ImportOptions& options, const MachineData& machine,
                                  const ImportRules& rules, std::size_t most_parts) {
  const auto texts = ReadBoth(options);
  if (!texts) return texts.Faults();
  return ImportBoardFromTexts(options, texts->first, texts->second, machine, rules, most_parts);
}

Expected<BoardImport> ImportBoardFromTexts(const ImportOptions& options,
                                           std::string_view positions_text,
                                           std::string_view parts_text, const MachineData& machine,
                                           const ImportRules& rules, std::size_t most_parts) {
  if (!rules.Orient)
    return Failure(std::string(machine.Name) + ": задание из файлов этой программе не читается");
  std::vector<Fault> faults;
  CheckOpening(options, machine, rules, faults);
  const std::size_t before = faults.size();
  ImportedBoard board = ReadImportedBoard(options, positions_text, parts_text, rules, faults);
  // A fault in either file leaves parts out, so the count tells nothing.
  const bool counted = faults.size() == before;

  FaultList board_faults(options.PositionsFile);
  if (counted && board.Parts.empty()) {
    // The parts of another turn, the parts that a row nearly matches and
    // the rows that match nothing tell why there is none.
    for (const LeftOutPart& part : board.LeftOut)
      if (part.Reason == LeftOutReason::AngleOfAnotherTurn ||
          (part.Reason == LeftOutReason::NotInTable && part.NearRowLine != 0))
        faults.push_back(WhyLeftOut(options, part));
    for (const int line : board.RowsMatchingNothing)
      faults.push_back(RowMatchingNothing(options, line));
    board_faults.Add(
        0, "ни одной детали для этой машины на стороне " + SideName(options.Side) +
               (options.Rotate != 0 ? " с --rotate " + std::to_string(options.Rotate) : ""));
  }
  if (most_parts > 0 && board.Parts.size() > most_parts) {
    const ImportedPart& first_too_many = board.Parts[most_parts];
    board_faults.Add(first_too_many.Line, Shown(first_too_many.Designator) + ": деталь " +
                                              std::to_string(most_parts + 1) +
                                              " для этой машины: в задании их не больше " +
                                              std::to_string(most_parts) +
                                              "; всю плату делит на задания --plan КАТАЛОГ");
  }
  board_faults.TakeInto(faults);

  BoardImport outcome;
  Element& base = outcome.BaseHole;
  base.X = SettledPlace(options.BaseHoleX, rules);
  base.Y = SettledPlace(options.BaseHoleY, rules);
  CheckBaseHole(base, options, rules, board.Parts, faults);
  if (!faults.empty()) return faults;

  LeftOutNotes(options, board, outcome);
  outcome.Notes.push_back(SummaryLine(machine, options, board));
  outcome.PlanNotes.push_back(outcome.Notes.back());
  outcome.Board = std::move(board);
  return outcome;
}

PlacementJob JobOfParts(const BoardImport& board, const ImportOptions& options,
                        const MachineData& machine, const std::vector<int>& parts) {
  PlacementJob job;
  job.BaseHole() = board.BaseHole;
  if (machine.NamedJob) {
    job.ProgramName = options.ProgramName;
    job.TableCircle = options.TableCircle;
  }
  const std::size_t count = std::min(parts.size(), static_cast<std::size_t>(MaxElements));
  job.ElementCount = static_cast<std::int16_t>(count);
  for (std::size_t i = 0; i < count; ++i) {
    const ImportedPart& part = board.Board.Parts.at(static_cast<std::size_t>(parts[i]));
    job.Elements[i + 1] = part.Element;
    job.Designators[i + 1] = part.Designator;
  }
  return job;
}

Expected<JobImport> ImportJob(const ImportOptions& options, const MachineData& machine,
                              const ImportRules& rules) {
  const auto texts = ReadBoth(options);
  if (!texts) return texts.Faults();
  return ImportJobFromTexts(options, texts->first, texts->second, machine, rules);
}

Expected<JobImport> ImportJobFromTexts(const ImportOptions& options,
                                       std::string_view positions_text, std::string_view parts_text,
                                       const MachineData& machine, const ImportRules& rules) {
  Expected<BoardImport> board =
      ImportBoardFromTexts(options, positions_text, parts_text, machine, rules, MaxElements);
  if (!board) return board.Faults();
  std::vector<int> all(board->Board.Parts.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  return JobImport{JobOfParts(*board, options, machine, all), std::move(board->Notes)};
}

}  // namespace pcb
