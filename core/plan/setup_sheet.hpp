// The set-up sheets of a board's plan: for each job what the operator loads
// on the machine, grouped as the machine tells parts apart, and the totals.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/job.hpp"
#include "model/machine_data.hpp"
#include "model/run_options.hpp"
#include "plan/plan_bound_gap.hpp"

namespace pcb {

// A part of a job as its sheet names it.
struct SheetPart {
  std::string Designator;  // UTF-8
  std::string Value;       // as the position file gives them
  std::string Package;
  pcb::Element Element;  // its attributes
};

// What a board's sheets say of the board and the machine: how it lies on
// the table, from the options of the plan.
struct SheetBoard {
  std::string Name;           // the plan's NAME (UTF-8)
  std::string PositionsFile;  // its name, without the directory
  std::string Machine;        // "brel", "vastor", "melkan"
  BoardSide Side = BoardSide::Top;
  int Rotate = 0;  // --rotate
  // The base hole in field coordinates as the jobs have it, and --offset.
  double BaseHoleX = 0, BaseHoleY = 0;
  double OffsetX = 0, OffsetY = 0;
  std::optional<PanelOptions> Panel;
  std::vector<int> SkippedCopies;        // of the panel, ascending
  std::span<const SetupColumn> Columns;  // the machine's MachineData::Setup
  // The plan's travel and how far it may be from the shortest split, for
  // the board's sheet; none, no line.
  std::optional<ShownGap> Gap = std::nullopt;
};

// One job of the plan.
struct SheetJob {
  int Number = 0;                // 1..K
  std::string ProgramName;       // its control program's name (UTF-8); empty: none
  std::string JobFile;           // its answer file's name (beside the sheet)
  std::vector<SheetPart> Parts;  // in visiting order
};

// A job's sheet: its text (UTF-8, every line ended by "\n" and at most 80
// columns, texts from outside whole, broken over lines where they are
// longer) and the warnings it holds, one line
// each: two different parts (value or package) of the job at one place of a
// column with a Place ("карман 3: разные детали 74LS00 DIP-14 (U7) и 74LS04
// DIP-14 (U9)").
struct SetupSheet {
  std::string Text;
  std::vector<std::string> Warnings;
};

// The sheet of job `job` of the `jobs` jobs: the board, the machine, the
// job's number of K, its program name, the board's side (in words, the
// bottom side with the board turned over) and turn, the base hole and the
// offset, the panel and the copies left out; then each group of parts that
// the machine tells apart (the columns' values; groups in ascending order
// of them) with its count, and under it the parts by value and package
// with their designators in natural order (U2 before U10), wrapped within
// the line.  Every designator of the job appears exactly once and the
// groups' counts add up to the job's parts.
SetupSheet JobSetupSheet(const SheetBoard& board, const SheetJob& job, int jobs);

// The whole board's sheet: the same heading, the counts of jobs and parts,
// the table's travel and how far it may be from the shortest where the
// board has them ("Путь стола: 784, не длиннее кратчайшего более чем на
// 3.2 %", whole millimetres); each job's groups with their counts and under
// each group its parts by value and package with theirs, then the board's
// groups with the counts of all jobs, likewise.
std::string BoardSetupSheet(const SheetBoard& board, const std::vector<SheetJob>& jobs);

}  // namespace pcb
