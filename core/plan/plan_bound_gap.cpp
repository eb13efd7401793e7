// The shown gap: the bound rounded down, the plan's travel over it rounded
// up to a tenth of a per cent, and its words.
#include "plan/plan_bound_gap.hpp"

#include <cmath>

#include "text/numbers.hpp"

namespace pcb {

namespace {

// More than the share that the bound is taken down by for the travel's own
// rounding (PlanLowerBound).
constexpr double ProvenShare = 0x1p-48;
// More than the relative error of the quotient below in long double.
constexpr long double QuotientShare = 0x1p-56L;
// The gap where no bound above 0 is known, or it is larger still.
constexpr long NoBound = 1000000000000000L;

}  // namespace

ShownGap PlanShownGap(double travel, double bound) {
  ShownGap gap;
  gap.Travel = travel;
  if (!(travel > bound * (1 + ProvenShare))) {
    gap.Bound = travel;
    return gap;
  }
  if (!(bound > 0)) {
    gap.Tenths = NoBound;
    return gap;
  }
  gap.Bound = std::floor(bound);
  const long double over = gap.Bound >= 1 ? gap.Bound : bound;
  const long double tenths = (static_cast<long double>(travel) - over) / over * 1000;
  // Where the quotient lies within its own rounding of a whole number, the
  // products decide (exact for the travels of whole and decimal numbers
  // that such a tie comes from); else its next whole number above.
  long double up = std::ceil(tenths);
  const long double whole = std::round(tenths);
  if (std::fabs(tenths - whole) <= tenths * QuotientShare)
    up = 1000 * static_cast<long double>(travel) <= over * (1000 + whole) ? whole : whole + 1;
  gap.Tenths = up < static_cast<long double>(NoBound) ? static_cast<long>(up) : NoBound;
  return gap;
}

std::string GapWords(const ShownGap& gap, int width) {
  return "не длиннее кратчайшего более чем на " +
         FormatFixed(static_cast<double>(gap.Tenths) / 10, width, 1, false) + " %";
}

}  // namespace pcb
