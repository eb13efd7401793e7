// The lower bound of a board's plan: never above the exact optimum of small
// boards split into small jobs, meeting it where far heaps fix the split.
#include "plan/plan_bound.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "plan/board_plan.hpp"
#include "plan/plan_bound_routes.hpp"
#include "plan/plan_bound_units.hpp"

namespace pcb {
namespace {

using Units = std::int64_t;
constexpr Units Far = std::numeric_limits<Units>::max() / 4;

Element At(double x, double y) {
  Element e;
  e.X = x;
  e.Y = y;
  return e;
}

// The least legs in units of a split of the parts into `tours` jobs of at
// most `capacity`: the shortest tour of every small set of parts (Held and
// Karp's programme), then the best way to cut all parts into such sets.
Units ExactSplit(const BoundLegs& legs, int parts, int tours, int capacity) {
  const std::uint32_t all = (1u << parts) - 1;
  const auto point = [&](int p) { return legs.SpotOf(p); };
  // path[set][last]: from the base hole through the set, ending at last.
  std::vector<std::vector<Units>> path(all + 1,
                                       std::vector<Units>(static_cast<std::size_t>(parts), Far));
  std::vector<Units> tour(all + 1, Far);
  for (std::uint32_t set = 1; set <= all; ++set) {
    if (std::popcount(set) > capacity) continue;
    for (int last = 0; last < parts; ++last) {
      if (!(set >> last & 1)) continue;
      const std::uint32_t rest = set & ~(1u << last);
      Units best = rest == 0 ? legs.Leg(0, point(last)) : Far;
      for (int before = 0; before < parts; ++before)
        if (rest >> before & 1)
          best = std::min(best, path[rest][static_cast<std::size_t>(before)] +
                                    legs.Leg(point(before), point(last)));
      path[set][static_cast<std::size_t>(last)] = best;
      tour[set] = std::min(tour[set], best + legs.Leg(point(last), 0));
    }
  }
  // cut[k][set]: the set in k jobs, each holding the set's lowest part left.
  std::vector<std::vector<Units>> cut(static_cast<std::size_t>(tours) + 1,
                                      std::vector<Units>(all + 1, Far));
  cut[0][0] = 0;
  for (int k = 1; k <= tours; ++k)
    for (std::uint32_t set = 1; set <= all; ++set) {
      const std::uint32_t low = set & (~set + 1);
      for (std::uint32_t job = set; job; job = (job - 1) & set)
        if ((job & low) && tour[job] < Far &&
            cut[static_cast<std::size_t>(k - 1)][set & ~job] < Far)
          cut[static_cast<std::size_t>(k)][set] =
              std::min(cut[static_cast<std::size_t>(k)][set],
                       tour[job] + cut[static_cast<std::size_t>(k - 1)][set & ~job]);
    }
  return cut[static_cast<std::size_t>(tours)][all];
}

// Boards of 8 to 13 parts in jobs of 3 to 5: places anywhere to 0.01, on a
// grid where legs tie, and piled on a few spots; the base hole among them or
// aside.
TEST(PlanBound, NeverAboveTheExactSplitOfSmallBoards) {
  std::mt19937 random(34);
  int tried = 0;
  for (int board = 0; board < 36; ++board) {
    const int parts = 8 + board % 6;
    const int capacity = 3 + board % 3;
    const int tours = (parts + capacity - 1) / capacity;
    std::vector<Element> places;
    for (int p = 0; p < parts; ++p) {
      switch (board % 3) {
        case 0:
          places.push_back(At(random() % 25001 / 100.0, random() % 25001 / 100.0));
          break;
        case 1:
          places.push_back(At(2.54 * (random() % 8), 5.08 * (random() % 5)));
          break;
        default:
          places.push_back(At(30.0 * (random() % 3), 40.0 + 20.0 * (random() % 2)));
      }
    }
    const Element base = board % 2 ? At(0, 0) : At(100.5, 60.25);
    const BoundLegs legs(base, places);
    std::vector<std::vector<int>> known(static_cast<std::size_t>(tours));
    for (int p = 0; p < parts; ++p)
      known[static_cast<std::size_t>(p / capacity)].push_back(legs.SpotOf(p));
    const Units exact = ExactSplit(legs, parts, tours, capacity);
    const Units bound = RouteRelaxationBound(legs, tours, capacity, 0, known, 300000);
    SCOPED_TRACE("board " + std::to_string(board));
    EXPECT_LE(bound, exact);
    // Near it, too: within a tenth on boards this small.
    EXPECT_GE(static_cast<double>(bound), 0.9 * static_cast<double>(exact));
    ++tried;
  }
  EXPECT_EQ(tried, 36);
}

// Heaps of more parts than a job holds, so that some job must go from one to
// the other: on spots of their own and spread round them, small enough for
// the exact programme.  The bound stays below the optimum and comes near it.
TEST(PlanBound, NeverAboveTheExactSplitOfHeapsLargerThanAJob) {
  struct Case {
    const char* Name;
    int Capacity;
    std::vector<std::pair<double, int>> Heaps;  // x of a heap at y 50, its parts
    double Spread;                              // of its parts round it, 0: one spot
  };
  const std::vector<Case> cases{
      {"one spot of six, jobs of four", 4, {{80, 6}}, 0},
      {"two spots of five, jobs of four", 4, {{20, 5}, {180, 5}}, 0},
      {"two spots of seven and five, jobs of four", 4, {{20, 7}, {120, 5}}, 0},
      {"three spots of four, jobs of three", 3, {{20, 4}, {100, 4}, {200, 4}}, 0},
      {"two heaps of five, jobs of four", 4, {{20, 5}, {180, 5}}, 3},
      {"two heaps of six, jobs of five", 5, {{40, 6}, {160, 6}}, 2.5},
  };
  std::mt19937 random(35);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<Element> places;
    for (const auto& [x, count] : c.Heaps)
      for (int p = 0; p < count; ++p)
        places.push_back(At(x + c.Spread * (random() % 201 - 100) / 100.0,
                            50 + c.Spread * (random() % 201 - 100) / 100.0));
    const int parts = static_cast<int>(places.size());
    const int tours = (parts + c.Capacity - 1) / c.Capacity;
    const BoundLegs legs(At(100, 0), places);
    std::vector<std::vector<int>> known(static_cast<std::size_t>(tours));
    for (int p = 0; p < parts; ++p)
      known[static_cast<std::size_t>(p / c.Capacity)].push_back(legs.SpotOf(p));
    const Units exact = ExactSplit(legs, parts, tours, c.Capacity);
    const Units bound = RouteRelaxationBound(legs, tours, c.Capacity, 0, known, 300000);
    EXPECT_LE(bound, exact);
    EXPECT_GE(static_cast<double>(bound), 0.9 * static_cast<double>(exact));
  }
}

// Boards of jobs of 20: a spot of 25 parts is two round trips; two spots of
// 25 in three jobs are a round trip to each and a job through both.
TEST(PlanBound, SpotsOfMoreThanAJobAreAsManyTripsAsTheyNeed) {
  const Element base = At(0, 0);
  EXPECT_NEAR(PlanLowerBound(base, std::vector<Element>(25, At(30, 40))), 4 * 40, 1e-6);
  std::vector<Element> two(25, At(100, 20));
  two.insert(two.end(), 25, At(20, 60));
  // 2 * 100 + 2 * 60 + (100 + 80 + 60)
  const double best = 560;
  const double bound = PlanLowerBound(base, two);
  EXPECT_LE(bound, best);
  EXPECT_GE(bound, 0.99 * best);
}
}  // namespace
}  // namespace pcb
