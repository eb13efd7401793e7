// The legs of the lower bound in units: the places held as the search holds
// them, and the power of two that puts every leg below 2^42 units.
#include "plan/plan_bound_units.hpp"

#include <algorithm>
#include <map>
#include <utility>

namespace pcb {

namespace {

constexpr double CoordinateHold = 4e14;
// Every leg is below 2^LegBits units; a unit is at least 2^LeastUnitPower mm.
constexpr int LegBits = 42;
constexpr int LeastUnitPower = -60;

double Held(double v) { return std::isnan(v) ? 0 : std::clamp(v, -CoordinateHold, CoordinateHold); }

}  // namespace

BoundLegs::BoundLegs(const Element& base_hole, const std::vector<Element>& parts) {
  x_.push_back(Held(base_hole.X));
  y_.push_back(Held(base_hole.Y));
  parts_.push_back(0);
  std::map<std::pair<double, double>, int> spots;
  for (const Element& e : parts) {
    const std::pair<double, double> place{Held(e.X), Held(e.Y)};
    const auto [at, fresh] = spots.emplace(place, static_cast<int>(x_.size()));
    if (fresh) {
      x_.push_back(place.first);
      y_.push_back(place.second);
      parts_.push_back(0);
    }
    ++parts_[static_cast<std::size_t>(at->second)];
    spot_of_.push_back(at->second);
  }
  // No leg is longer than the larger side of the places' extent.
  const auto [x0, x1] = std::minmax_element(x_.begin(), x_.end());
  const auto [y0, y1] = std::minmax_element(y_.begin(), y_.end());
  const double span = std::max(*x1 - *x0, *y1 - *y0);
  int power = LeastUnitPower;
  if (span > 0) power = std::max(power, std::ilogb(span) + 1 - LegBits);
  unit_ = std::ldexp(1.0, power);
  per_unit_ = std::ldexp(1.0, -power);
}

}  // namespace pcb
