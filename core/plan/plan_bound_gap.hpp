// How far a plan may be from the shortest split, as the summary, the board's
// set-up sheet and the overview show it: the bound and the gap rounded up.
#pragma once

#include <string>

namespace pcb {

// A plan's travel beside its lower bound (PlanLowerBound), as shown.
struct ShownGap {
  double Travel = 0;  // the plan's
  // The bound as shown: rounded down to whole millimetres (so still a
  // bound); where the plan is proven shortest, the plan's travel.
  double Bound = 0;
  // How much longer than the shortest the plan may be, in tenths of a per
  // cent: the plan's travel over the shown bound, less 1, rounded up, so
  // that it is never less than the plan's true distance from the shortest.
  // 0 where the plan is proven shortest: its travel is no more than the
  // bound (within the share that the bound is taken down by for the
  // travel's own rounding).  A bound below 1 mm is shown as 0 and the gap
  // is taken over the bound itself; with no bound above 0, 10^15.
  long Tenths = 0;
};

ShownGap PlanShownGap(double travel, double bound);

// "не длиннее кратчайшего более чем на N %" (UTF-8), N with one decimal,
// right-aligned in `width` columns (0: as wide as it is).
std::string GapWords(const ShownGap& gap, int width = 0);

}  // namespace pcb
