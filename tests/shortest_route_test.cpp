// The shortest route against every order tried one by one, with and without
// the completion table, the table itself, the travel's arithmetic at the
// edges, and the comparison line.
#include "shortest_route.hpp"

#include <gtest/gtest.h>

#include "route_bound.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace pcb {
namespace {

using Places = std::vector<std::pair<double, double>>;

PlacementJob JobOf(std::pair<double, double> base, const Places& elements) {
  PlacementJob job;
  job.BaseHole().X = base.first;
  job.BaseHole().Y = base.second;
  job.ElementCount = static_cast<std::int16_t>(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    job.Elements[i + 1].X = elements[i].first;
    job.Elements[i + 1].Y = elements[i].second;
  }
  return job;
}

// Every order in lexicographic sequence; the first of least travel.
RouteOrder BruteForce(const PlacementJob& job) {
  std::vector<std::int16_t> order;
  for (int e = 1; e <= job.Count(); ++e) order.push_back(static_cast<std::int16_t>(e));
  RouteOrder best{};
  double best_travel = 0;
  bool first = true;
  do {
    RouteOrder trial{};
    std::copy(order.begin(), order.end(), trial.begin() + 1);
    const double travel = TableTravel(job, trial);
    if (first || travel < best_travel) best = trial, best_travel = travel, first = false;
  } while (std::next_permutation(order.begin(), order.end()));
  return best;
}

// The search as it is, with the completion table from the start, made after
// the first tree (at the second bound) or never made.
void ExpectShortest(const PlacementJob& job) {
  const Route route = PlanShortestRoute(job);
  const RouteOrder expected = BruteForce(job);
  EXPECT_EQ(route.Order, expected);
  EXPECT_EQ(route.PathLength, TableTravel(job, expected));
  EXPECT_LE(route.PathLength, TableTravel(job, PlanGreedyRoute(job).Order));
  EXPECT_EQ(PlanShortestRoute(job).Order, route.Order);
  for (const std::int64_t work : {std::int64_t{0}, std::int64_t{101},
                                  std::numeric_limits<std::int64_t>::max()}) {
    SCOPED_TRACE(work);
    const Route other = PlanShortestRoute(job, work);
    EXPECT_EQ(other.Order, expected);
    EXPECT_EQ(other.PathLength, route.PathLength);
  }
}

LegTable LegsOf(const PlacementJob& job) {
  LegTable legs{};
  for (int i = 0; i <= job.Count(); ++i)
    for (int j = 0; j <= job.Count(); ++j)
      legs[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          LegLength(job.Elements[static_cast<std::size_t>(i)], job.Elements[static_cast<std::size_t>(j)]);
  return legs;
}

// The least sum of the legs from `from` through every element of `set` to
// the base hole, over every order of the set.
long double LeastRest(const LegTable& legs, int from, std::uint32_t set) {
  std::vector<int> members;
  for (int e = 1; e <= MaxElements; ++e)
    if (set & (std::uint32_t{1} << (e - 1))) members.push_back(e);
  long double least = std::numeric_limits<long double>::infinity();
  do {
    long double sum = 0;
    int previous = from;
    for (const int e : members) sum += legs[static_cast<std::size_t>(previous)][static_cast<std::size_t>(e)], previous = e;
    sum += legs[static_cast<std::size_t>(previous)][0];
    least = std::min(least, sum);
  } while (std::next_permutation(members.begin(), members.end()));
  return least;
}

TEST(PlanShortestRoute, EqualsEveryOrderTriedOnHandMadeJobs) {
  const struct {
    const char* name;
    std::pair<double, double> base;
    Places elements;
  } cases[] = {
      {"no element", {10, 20}, {}},
      {"one element", {10, 20}, {{30, 150}}},
      {"the worked example", {10, 20}, {{30, 150}, {100, 50}}},
      {"ties everywhere: a square around the base hole", {50, 50},
       {{40, 40}, {60, 40}, {60, 60}, {40, 60}}},
      {"shared places", {0, 0}, {{10, 10}, {50, 50}, {10, 10}, {50, 50}, {10, 10}}},
      {"all on one point", {7, 7}, {{7, 7}, {7, 7}, {7, 7}, {7, 7}}},
      {"all on one point away from the base hole", {0, 0}, {{9, 9}, {9, 9}, {9, 9}}},
      {"a far base hole", {1e300, -1e300}, {{10, 10}, {200, 30}, {50, 240}, {120, 120}}},
      {"the largest base hole", {DBL_MAX, DBL_MAX}, {{0, 0}, {250, 250}, {100, 3}}},
      {"the lowest base hole", {-DBL_MAX, -DBL_MAX}, {{0, 0}, {250, 250}, {100, 3}}},
      {"a line of parts", {0, 5}, {{80, 5}, {20, 5}, {140, 5}, {50, 5}, {110, 5}, {170, 5}, {200, 5}, {230, 5}}},
      {"a grid", {0, 0}, {{20, 20}, {40, 20}, {60, 20}, {20, 40}, {40, 40}, {60, 40}, {20, 60}, {40, 60}}},
      {"two rows, diagonals as long as straights", {5, 5},
       {{15, 20}, {67.5, 20}, {120, 20}, {172.5, 20}, {15, 55}, {67.5, 55}, {120, 55}, {172.5, 55}}},
      {"decimal places", {0.1, 0.2}, {{12.3, 45.6}, {0.7, 249.9}, {100.01, 100.02}, {33.3, 66.6}, {12.3, 45.6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectShortest(JobOf(c.base, c.elements));
  }
}

TEST(PlanShortestRoute, EqualsEveryOrderTriedOnRandomJobs) {
  std::mt19937 random(12345);
  for (int round = 0; round < 150; ++round) {
    const int count = round % 9;
    // Coarse places make ties and shared places common; fine ones are any.
    const bool coarse = round % 2 == 0;
    const auto place = [&] {
      return coarse ? static_cast<double>(random() % 6) * 50
                    : static_cast<double>(random() % 25001) / 100;
    };
    Places elements;
    for (int e = 0; e < count; ++e) elements.push_back({place(), place()});
    SCOPED_TRACE(round);
    ExpectShortest(JobOf({place(), place()}, elements));
  }
}

TEST(CompletionBound, IsTheLeastRestOnAGridAndNeverAboveItElsewhere) {
  const struct {
    const char* name;
    std::pair<double, double> base;
    Places elements;
    bool exact;
  } cases[] = {
      {"halves on the field", {5, 5},
       {{15, 20}, {67.5, 20}, {120, 20}, {15, 55}, {67.5, 55}, {172.5, 55}, {120, 90.5}}, true},
      {"hundredths", {0.1, 0.2},
       {{12.3, 45.6}, {0.7, 249.9}, {100.01, 100.02}, {33.3, 66.6}, {12.3, 45.6}, {250, 0.01}}, false},
      {"scaled down: far and near at once", {1e300, -1e300},
       {{10, 10}, {200, 30}, {50, 240}, {-DBL_MAX, DBL_MAX}, {120, 120}}, false},
      {"scaled down, exact: powers of two", {0, 0},
       {{0x1p900, 0}, {0x1p901, 0x1p900}, {0, 0x1p901}, {0x1p899, 0x1p899}}, true},
      {"one element", {3, 4}, {{10, 10}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlacementJob job = JobOf(c.base, c.elements);
    const LegTable legs = LegsOf(job);
    const int count = job.Count();
    const CompletionBound bound(legs, count);
    EXPECT_EQ(bound.Exact(), c.exact);
    for (int from = 1; from <= count; ++from) {
      for (std::uint32_t set = 0; set < (std::uint32_t{1} << count); ++set) {
        if (set & (std::uint32_t{1} << (from - 1))) continue;
        const long double least = LeastRest(legs, from, set);
        const long double rest = bound.Rest(from, set);
        if (c.exact)
          EXPECT_EQ(rest, least) << from << " " << set;
        else
          EXPECT_TRUE(rest <= least && rest >= least * (1 - 0x1p-16L)) << from << " " << set;
      }
    }
  }
}

TEST(PlanShortestRoute, TwentyElementsGiveAPermutationNoLongerThanGreedy) {
  std::mt19937 random(99);
  for (int round = 0; round < 6; ++round) {
    Places elements;
    for (int e = 0; e < 20; ++e)
      elements.push_back({static_cast<double>(random() % 251), static_cast<double>(random() % 251)});
    const PlacementJob job = JobOf({5, 5}, elements);
    const Route route = PlanShortestRoute(job);
    RouteOrder sorted = route.Order;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k <= 20; ++k) EXPECT_EQ(sorted[static_cast<std::size_t>(k)], k);
    EXPECT_LE(route.PathLength, TableTravel(job, PlanGreedyRoute(job).Order));
    EXPECT_EQ(PlanShortestRoute(job).Order, route.Order);
    EXPECT_EQ(PlanShortestRoute(job, 0).Order, route.Order);
  }
}

TEST(TableTravel, GoesFromTheBaseHoleAndBackAndStaysFinite) {
  EXPECT_EQ(TableTravel(JobOf({10, 20}, {{30, 150}, {100, 50}}), {0, 2, 1}),
            90 + 100 + 130);  // Chebyshev legs: 90, 100, 130
  EXPECT_EQ(TableTravel(JobOf({10, 20}, {}), {}), 0);
  // Two legs of the largest double each: held at the largest double.
  const PlacementJob far = JobOf({-DBL_MAX, DBL_MAX}, {{DBL_MAX, 0}});
  EXPECT_EQ(TableTravel(far, {0, 1}), DBL_MAX);
  EXPECT_EQ(PlanShortestRoute(far).PathLength, DBL_MAX);
  // Infinite and NaN coordinates count as the largest double and 0.
  PlacementJob odd = JobOf({INFINITY, NAN}, {{0, 0}});
  EXPECT_EQ(TableTravel(odd, {0, 1}), DBL_MAX);
  // A number outside the elements stands for the base hole.
  EXPECT_EQ(TableTravel(JobOf({0, 0}, {{10, 0}}), {0, 7}), 0);
}

TEST(RouteComparisonLine, GivesTheGreedyTravelAndHowMuchShorter) {
  EXPECT_EQ(RouteComparisonLine(400, 350),
            Cp("Длина пути ближайшего соседа :    400, кратчайший путь короче на  12.5 %"));
  EXPECT_EQ(RouteComparisonLine(0, 0),
            Cp("Длина пути ближайшего соседа :      0, кратчайший путь короче на   0.0 %"));
}

}  // namespace
}  // namespace pcb
