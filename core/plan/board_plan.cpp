// The split of a board into jobs: a start cut from walks through the parts,
// the board's search from it, then each job's exact order.
#include "plan/board_plan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/route_order.hpp"
#include "plan/board_search.hpp"
#include "plan/giant_tour_split.hpp"
#include "plan/near_parts.hpp"
#include "route/greedy_route.hpp"
#include "route/shortest_route.hpp"
#include "route/table_travel.hpp"

namespace pcb {

namespace {

constexpr double CoordinateHold = 4e14;
constexpr std::size_t TabledParts = 2000;
// The neighbours listed for every part, the walks the starts are cut from
// and the starts kept, and the seed of a plan's search.
constexpr int Neighbours = 64;
constexpr int StartWalks = 16;
constexpr int KeptStarts = 4;
constexpr std::uint64_t PlanSeed = 0x5EED0F5A11B0A4Dull;

// The search's starts: the shortest splits cut from walks, the shortest
// first, or the plain split first where that is shorter still.
std::vector<SplitTours> SearchStarts(const Element& base_hole, const std::vector<Element>& parts,
                                     const BoardLegs& legs, const NearParts& near, int tours,
                                     int threads) {
  std::vector<SplitTours> starts =
      GiantTourSplits(legs, near, tours, StartWalks, KeptStarts, threads);
  SplitTours plain;
  for (const BoardJob& job : PlanPlainSplit(base_hole, parts).Jobs) {
    plain.emplace_back();
    for (const int part : job.Parts) plain.back().push_back(part + 1);
  }
  if (SplitTravel(legs, plain) < SplitTravel(legs, starts.front()))
    starts.insert(starts.begin(), std::move(plain));
  return starts;
}

// The parts of each job of the board's search (at least two jobs), each
// job's in ascending order.
std::vector<std::vector<int>> SearchedJobs(const Element& base_hole,
                                           const std::vector<Element>& parts, int tours,
                                           const PlanSearch& search) {
  const BoardLegs legs(base_hole, parts, false);
  const NearParts near(legs, Neighbours, search.Threads);
  const SplitTours split =
      SearchBoard(legs, near, SearchStarts(base_hole, parts, legs, near, tours, search.Threads),
                  std::min(search.Effort, 1e6), PlanSeed ^ search.Seed, search.Threads);
  std::vector<std::vector<int>> jobs(split.size());
  for (std::size_t t = 0; t < split.size(); ++t) {
    for (const int point : split[t]) jobs[t].push_back(point - 1);
    std::sort(jobs[t].begin(), jobs[t].end());
  }
  return jobs;
}

// The job of the parts of one tour, in its exact shortest order.
BoardJob ShortestJob(const Element& base_hole, const std::vector<Element>& parts,
                     std::vector<int> members) {
  std::sort(members.begin(), members.end());
  BoardJob job{members, 0};
  const PlacementJob table = PlanJobTable(base_hole, parts, job);
  const Route route = PlanShortestRoute(table);
  for (std::size_t k = 0; k < members.size(); ++k)
    job.Parts[k] = members[static_cast<std::size_t>(route.Order[k + 1] - 1)];
  job.Travel = route.PathLength;
  return job;
}

void AddUp(BoardPlan& plan) {
  long double sum = 0;
  for (const BoardJob& job : plan.Jobs) sum += job.Travel;
  plan.Travel = TravelValue(sum);
}

}  // namespace

int PlanJobCount(int parts) { return parts <= 0 ? 0 : (parts + MaxElements - 1) / MaxElements; }

PlacementJob PlanJobTable(const Element& base_hole, const std::vector<Element>& parts,
                          const BoardJob& job) {
  std::vector<int> members = job.Parts;
  std::sort(members.begin(), members.end());
  PlacementJob table;
  table.BaseHole() = base_hole;
  int count = 0;
  for (const int part : members) {
    if (count == MaxElements) break;
    if (part < 0 || static_cast<std::size_t>(part) >= parts.size()) continue;
    table.Elements[static_cast<std::size_t>(++count)] = parts[static_cast<std::size_t>(part)];
  }
  table.ElementCount = static_cast<std::int16_t>(count);
  return table;
}

BoardLegs::BoardLegs(const Element& base_hole, const std::vector<Element>& parts, bool tabled) {
  const auto held = [](double v) {
    return std::isnan(v) ? 0 : std::clamp(v, -CoordinateHold, CoordinateHold);
  };
  x_.push_back(held(base_hole.X));
  y_.push_back(held(base_hole.Y));
  for (const Element& e : parts) {
    x_.push_back(held(e.X));
    y_.push_back(held(e.Y));
  }
  if (!tabled || parts.size() > TabledParts) return;
  const std::size_t points = x_.size();
  std::vector<double> table(points * points);
  for (std::size_t a = 0; a < points; ++a)
    for (std::size_t b = 0; b < points; ++b) table[a * points + b] = Leg(a, b);
  table_ = std::move(table);
}

BoardPlan PlanBoard(const Element& base_hole, const std::vector<Element>& parts) {
  return PlanBoard(base_hole, parts, PlanSearch{});
}

BoardPlan PlanBoard(const Element& base_hole, const std::vector<Element>& parts,
                    const PlanSearch& search) {
  const int tours = PlanJobCount(static_cast<int>(parts.size()));
  std::vector<std::vector<int>> members(static_cast<std::size_t>(tours));
  if (tours == 1) {
    for (std::size_t p = 0; p < parts.size(); ++p) members[0].push_back(static_cast<int>(p));
  } else if (tours > 1) {
    members = SearchedJobs(base_hole, parts, tours, search);
  }
  // Numbered by their first part.
  std::sort(members.begin(), members.end());
  BoardPlan plan;
  for (auto& job : members) plan.Jobs.push_back(ShortestJob(base_hole, parts, job));
  AddUp(plan);
  return plan;
}

BoardPlan PlanPlainSplit(const Element& base_hole, const std::vector<Element>& parts) {
  BoardPlan plan;
  for (std::size_t first = 0; first < parts.size(); first += MaxElements) {
    BoardJob piece;
    for (std::size_t p = first; p < std::min(parts.size(), first + MaxElements); ++p)
      piece.Parts.push_back(static_cast<int>(p));
    const PlacementJob table = PlanJobTable(base_hole, parts, piece);
    const Route route = PlanGreedyRoute(table);
    const std::vector<int> members = piece.Parts;
    for (std::size_t k = 0; k < members.size(); ++k)
      piece.Parts[k] = members[static_cast<std::size_t>(route.Order[k + 1] - 1)];
    piece.Travel = TableTravel(table, route.Order);
    plan.Jobs.push_back(piece);
  }
  AddUp(plan);
  return plan;
}

}  // namespace pcb
