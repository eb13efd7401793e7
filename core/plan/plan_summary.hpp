// The summary of a board's plan for the console: each job with its parts in
// visiting order and its travel, the totals, and the commands that run them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plan/board_plan.hpp"
#include "plan/plan_bound_gap.hpp"

namespace pcb {

struct PlanSummaryInput {
  const BoardPlan* Plan = nullptr;
  double PlainTravel = 0;  // the plain split's total (PlanPlainSplit)
  // The designator of every part of the board (UTF-8), by part index; a
  // part without one is shown by its number in the file, from 1.
  std::vector<std::string> Designators;
  // The program as the commands start it: "brel", or the path it was
  // started by ("build/bin/brel").
  std::string Program;
  // The answer file of each job, as the operator gives it to the program
  // (UTF-8), in job order.
  std::vector<std::string> JobFiles;
  // The set-up sheets: the board's, then each job's (UTF-8); none, none
  // listed.
  std::vector<std::string> SheetFiles;
  // How far the plan may be from the shortest split; none, no line.
  std::optional<ShownGap> Gap = std::nullopt;
};

// The summary in code page 866, every line ended by "\n" and at most 79
// columns wide but for a designator or a command longer than that:
//
//   Задание  1: 20 элементов, длина пути    734
//       R1 R5 R7 ...            (the designators, wrapped at word breaks)
//   ...
//   Общая длина пути :   1893
//   По порядку файла :   2450, план короче на  22.7 %
//   Нижняя граница   :   1850, план не длиннее кратчайшего более чем на   2.4 %
//   Запуск заданий:
//   brel --route shortest --job 'plan/my board-1.job'
//   Листы наладки:
//   plan/my board-setup.txt
//   plan/my board-1-setup.txt
//
// Travels are rounded to whole numbers in six columns as the path length
// line has them, the saving in per cent with one decimal (0 when the plain
// split travels 0), the lower bound and the gap as ShownGap has them (the
// gap with one decimal, rounded up).  A file name with anything but ASCII letters, digits
// and "._-+,=:@%/" is quoted for the shell: in single quotes, or in the
// escapes of $'...' where it holds a control character, a byte that is not
// UTF-8 or a character that code page 866 has not.  Designators are shown
// with their control characters as "?".
std::string PlanSummaryText(const PlanSummaryInput& input);

}  // namespace pcb
