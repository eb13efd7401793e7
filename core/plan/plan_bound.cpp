// The lower bound of a board's plan: the exact route of a board of one job,
// else the best of the far parts' round trips and the route relaxation.
#include "plan/plan_bound.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "plan/board_plan.hpp"
#include "plan/plan_bound_routes.hpp"
#include "plan/plan_bound_units.hpp"
#include "route/shortest_route.hpp"

namespace pcb {

namespace {

// Less than the share of an exact sum of legs that TableTravel's rounding
// (long double legs and sums, then a double) can take off it.
constexpr double TravelRounding = 0x1p-50;

// Twice every 20th leg from the base hole, the farthest first, in units.
std::int64_t FarPartsBound(const BoundLegs& legs, int tours) {
  std::vector<std::int64_t> far;
  for (int s = 1; s < legs.Points(); ++s) far.insert(far.end(), legs.Parts(s), legs.Leg(0, s));
  std::sort(far.begin(), far.end(), std::greater<>());
  std::int64_t sum = 0;
  for (int j = 0; j < tours; ++j) sum += 2 * far[static_cast<std::size_t>(j * MaxElements)];
  return sum;
}

}  // namespace

long PlanBoundWork(int parts) { return PlanBoundWorkPerPart * std::max(parts, 0); }

double PlanLowerBound(const Element& base_hole, const std::vector<Element>& parts) {
  return PlanLowerBound(base_hole, parts, PlanPlainSplit(base_hole, parts),
                        PlanBoundWork(static_cast<int>(parts.size())));
}

double PlanLowerBound(const Element& base_hole, const std::vector<Element>& parts,
                      const BoardPlan& known, long work) {
  if (parts.empty()) return 0;
  const int tours = PlanJobCount(static_cast<int>(parts.size()));
  if (tours == 1) {
    BoardJob all;
    for (std::size_t p = 0; p < parts.size(); ++p) all.Parts.push_back(static_cast<int>(p));
    return PlanShortestRoute(PlanJobTable(base_hole, parts, all)).PathLength;
  }
  const BoundLegs legs(base_hole, parts);
  const std::int64_t far = FarPartsBound(legs, tours);
  std::vector<std::vector<int>> jobs;
  for (const BoardJob& job : known.Jobs) {
    jobs.emplace_back();
    for (const int part : job.Parts)
      if (part >= 0 && static_cast<std::size_t>(part) < parts.size())
        jobs.back().push_back(legs.SpotOf(part));
  }
  const std::int64_t units = RouteRelaxationBound(legs, tours, MaxElements, far, jobs, work);
  // Less what the travel's own rounding can take off an exact sum.
  return std::nextafter(legs.Millimetres(units) * (1 - TravelRounding), 0.0);
}

}  // namespace pcb
