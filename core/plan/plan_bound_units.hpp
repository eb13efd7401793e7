// The legs of a board as the lower bound counts them: whole units of a power
// of two millimetres, each leg rounded down exactly, so that sums are exact.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/job.hpp"

namespace pcb {

// Point 0 is the base hole, points 1.. the board's spots: the places of its
// parts, parts at the same place sharing one (in the order of their first
// parts in the file).  A coordinate that is not a number is taken as 0 and
// every coordinate is held within 4e14 of 0 (as BoardLegs holds them:
// holding never lengthens a leg).  Unit() is a power of two with every leg
// at most 2^42 units.
//
// Leg(a, b) is the largest whole number of units not above the exact
// Chebyshev distance of the held places, so Leg(a, b) * Unit() is never
// above the exact leg.
class BoundLegs {
 public:
  BoundLegs(const Element& base_hole, const std::vector<Element>& parts);

  int Points() const { return static_cast<int>(x_.size()); }
  double Unit() const { return unit_; }
  // The parts on spot s (0 for the base hole).
  int Parts(int s) const { return parts_[static_cast<std::size_t>(s)]; }
  // The spot of part p (0-based, in the file's order).
  int SpotOf(int p) const { return spot_of_[static_cast<std::size_t>(p)]; }

  std::int64_t Leg(int a, int b) const {
    const auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
    const std::int64_t dx = Apart(x_[i], x_[j]);
    const std::int64_t dy = Apart(y_[i], y_[j]);
    return dx > dy ? dx : dy;
  }

  // Each place's coordinates in units (rounded, where a coordinate is
  // smaller than 2^-1000 mm): the whole units of the difference of two,
  // less 1, are never above the leg between them.
  double UnitsX(int a) const { return x_[static_cast<std::size_t>(a)] * per_unit_; }
  double UnitsY(int a) const { return y_[static_cast<std::size_t>(a)] * per_unit_; }

  // A number of units in millimetres (exact below 2^53 units).
  double Millimetres(std::int64_t units) const { return static_cast<double>(units) * unit_; }

 private:
  // The whole units of |a - b|: the difference rounded (s) and its
  // rounding error (e) exactly, a - b = s + e with |e| at most half a step
  // of s; s in units is exact, or below 1 where it is smaller than the
  // least normal double.  Its whole part is the answer, one less where s is
  // a whole number of units and the exact difference lies below it.
  std::int64_t Apart(double a, double b) const {
    double s = a - b;
    const double back = s - a;
    double e = (a - (s - back)) + (-b - back);
    if (s < 0) s = -s, e = -e;
    const double units = s * per_unit_;
    const double whole = std::floor(units);
    return static_cast<std::int64_t>(whole) - (whole == units && e < 0 ? 1 : 0);
  }

  double unit_ = 1, per_unit_ = 1;
  std::vector<double> x_, y_;  // held
  std::vector<int> parts_;
  std::vector<int> spot_of_;
};

}  // namespace pcb
