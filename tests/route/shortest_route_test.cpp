// The shortest route against every order tried one by one and against a
// plain Held and Karp programme, by every way of planning it; the completion
// table; the hard jobs of ties, shared places, coincident spots and rounding
// with their exact orders; the travel's arithmetic at the edges, and the
// comparison line.
#include "route/shortest_route.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "model/route_order.hpp"
#include "route/greedy_route.hpp"
#include "route/held_karp.hpp"
#include "route/route_bound.hpp"
#include "route/route_spots.hpp"
#include "route/route_walk.hpp"
#include "route/table_travel.hpp"
#include "text/cp866.hpp"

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

LegTable LegsOf(const PlacementJob& job) {
  LegTable legs{};
  for (int i = 0; i <= job.Count(); ++i)
    for (int j = 0; j <= job.Count(); ++j)
      legs[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = LegLength(
          job.Elements[static_cast<std::size_t>(i)], job.Elements[static_cast<std::size_t>(j)]);
  return legs;
}

RouteOrder OrderOf(const std::vector<int>& elements) {
  RouteOrder order{};
  for (std::size_t k = 0; k < elements.size(); ++k)
    order[k + 1] = static_cast<std::int16_t>(elements[k]);
  return order;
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

// Held and Karp's programme forward, as plainly as it goes: after a
// beginning of sum `sum` at `current`, the least long double sum over the
// paths through each set of `left` that end at each of its elements (the
// least sums of the smaller set give it, rounding being monotone), and so
// the least travel that the beginning can still reach.
double LeastTravelAfter(const LegTable& legs, long double sum, int current,
                        const std::vector<int>& left) {
  const std::size_t m = left.size();
  if (m == 0) return TravelValue(sum + legs[static_cast<std::size_t>(current)][0]);
  std::vector<long double> least((std::size_t{1} << m) * m,
                                 std::numeric_limits<long double>::infinity());
  for (std::size_t j = 0; j < m; ++j)
    least[(std::size_t{1} << j) * m + j] =
        sum + legs[static_cast<std::size_t>(current)][static_cast<std::size_t>(left[j])];
  for (std::size_t set = 1; set < (std::size_t{1} << m); ++set) {
    for (std::size_t j = 0; j < m; ++j) {
      if (!(set >> j & 1)) continue;
      for (std::size_t k = 0; k < m; ++k) {
        if (set >> k & 1) continue;
        long double& to = least[(set | std::size_t{1} << k) * m + k];
        to = std::min(
            to, least[set * m + j] +
                    legs[static_cast<std::size_t>(left[j])][static_cast<std::size_t>(left[k])]);
      }
    }
  }
  double travel = std::numeric_limits<double>::infinity();
  for (std::size_t j = 0; j < m; ++j)
    travel = std::min(travel, TravelValue(least[((std::size_t{1} << m) - 1) * m + j] +
                                          legs[static_cast<std::size_t>(left[j])][0]));
  return travel;
}

// The order the plain programme gives: the least travel, then at every
// position the lowest element from which it can still be reached.
RouteOrder PlainHeldKarp(const PlacementJob& job) {
  const LegTable legs = LegsOf(job);
  std::vector<int> left;
  for (int e = 1; e <= job.Count(); ++e) left.push_back(e);
  const double least = LeastTravelAfter(legs, 0, 0, left);
  RouteOrder order{};
  long double sum = 0;
  int current = 0;
  for (int k = 1; k <= job.Count(); ++k) {
    for (std::size_t i = 0; i < left.size(); ++i) {
      std::vector<int> rest = left;
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
      const long double next =
          sum + legs[static_cast<std::size_t>(current)][static_cast<std::size_t>(left[i])];
      if (LeastTravelAfter(legs, next, left[i], rest) == least) {
        order[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(left[i]);
        sum = next;
        current = left[i];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  return order;
}

// Every way of planning gives `expected`: as the planner chooses, the table
// at once, the table after the first tree, the search alone (when
// `search_alone`, for jobs small enough for it), the long double programme,
// the programme in units where they are exact, the spot programme, and the
// walk along the table in units fine for the travel where it decides.
// The nodes the walk's search may visit in the tests.
constexpr std::int64_t WalkWork = 1 << 14;

void ExpectPlans(const PlacementJob& job, const RouteOrder& expected, bool search_alone) {
  const Route route = PlanShortestRoute(job);
  EXPECT_EQ(route.Order, expected);
  EXPECT_EQ(route.PathLength, TableTravel(job, expected));
  EXPECT_LE(route.PathLength, TableTravel(job, PlanGreedyRoute(job).Order));
  std::vector<std::int64_t> works = {0, 101};
  if (search_alone) works.push_back(std::numeric_limits<std::int64_t>::max());
  for (const std::int64_t work : works) {
    SCOPED_TRACE(work);
    const Route other = PlanShortestRoute(job, work);
    EXPECT_EQ(other.Order, expected);
    EXPECT_EQ(other.PathLength, route.PathLength);
  }
  EXPECT_EQ(HeldKarpShortestRoute(LegsOf(job), job.Count()), expected)
      << "the long double programme";
  const UnitLegs units = ToUnits(LegsOf(job), job.Count(), job.Count() + 1);
  if (units.LegsExact && units.SumsExact) {
    EXPECT_EQ(HeldKarpShortestRoute(units, job.Count()), expected) << "the programme in units";
  }
  EXPECT_EQ(SpotShortestRoute(LegsOf(job), job.Count()), expected) << "the spot programme";
  const ElementPlaces places(LegsOf(job), job.Count());
  const UnitLegs fine = ToUnitsWithin(places.Legs, places.Count, job.Count() + 1, route.PathLength);
  const UnitTable table(fine, places.Count, HeldUnits);
  if (const std::optional<RouteOrder> walked =
          WalkAlongTable(job, LegsOf(job), places, fine, table, WalkWork)) {
    EXPECT_EQ(*walked, expected) << "the walk along the table in fine units";
  }
  // Tables in units far coarser than the travel's steps: the walk's search
  // decides, where its work is enough.
  for (const int coarser : {30, 50}) {
    const UnitLegs coarse = ToUnitsWithin(places.Legs, places.Count, job.Count() + 1,
                                          std::ldexp(route.PathLength, coarser));
    const UnitTable coarse_table(coarse, places.Count, HeldUnits);
    if (const std::optional<RouteOrder> walked =
            WalkAlongTable(job, LegsOf(job), places, coarse, coarse_table, WalkWork)) {
      EXPECT_EQ(*walked, expected)
          << "the walk along the table in units 2^" << coarser << " times coarser";
    }
  }
  const UnitLegs place_units = ToUnits(places.Legs, places.Count, job.Count() + 1);
  if (place_units.LegsExact && place_units.SumsExact) {
    const UnitTable exact(place_units, places.Count, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(WalkAlongTable(job, LegsOf(job), places, place_units, exact, WalkWork),
              std::optional<RouteOrder>(expected))
        << "the walk along the table in exact units";
  }
}

void ExpectShortest(const PlacementJob& job) { ExpectPlans(job, BruteForce(job), true); }

// A job's elements with its exact order and travel.
struct KnownRoute {
  const char* name;
  Places elements;
  std::vector<int> order;
  double travel;
};

TEST(PlanShortestRoute, EqualsEveryOrderTriedOnHandMadeJobs) {
  const struct {
    const char* name;
    std::pair<double, double> base;
    Places elements;
  } cases[] = {
      {"no element", {10, 20}, {}},
      {"one element", {10, 20}, {{30, 150}}},
      {"the worked example", {10, 20}, {{30, 150}, {100, 50}}},
      {"ties everywhere: a square around the base hole",
       {50, 50},
       {{40, 40}, {60, 40}, {60, 60}, {40, 60}}},
      {"shared places", {0, 0}, {{10, 10}, {50, 50}, {10, 10}, {50, 50}, {10, 10}}},
      {"all on one point", {7, 7}, {{7, 7}, {7, 7}, {7, 7}, {7, 7}}},
      {"all on one point away from the base hole", {0, 0}, {{9, 9}, {9, 9}, {9, 9}}},
      {"a shared place on the way: the split order comes first",
       {0, 0},
       {{10, 0}, {20, 0}, {10, 0}}},
      {"a far base hole", {1e300, -1e300}, {{10, 10}, {200, 30}, {50, 240}, {120, 120}}},
      {"the largest base hole", {DBL_MAX, DBL_MAX}, {{0, 0}, {250, 250}, {100, 3}}},
      {"the lowest base hole", {-DBL_MAX, -DBL_MAX}, {{0, 0}, {250, 250}, {100, 3}}},
      {"a line of parts",
       {0, 5},
       {{80, 5}, {20, 5}, {140, 5}, {50, 5}, {110, 5}, {170, 5}, {200, 5}, {230, 5}}},
      {"a grid",
       {0, 0},
       {{20, 20}, {40, 20}, {60, 20}, {20, 40}, {40, 40}, {60, 40}, {20, 60}, {40, 60}}},
      {"two rows, diagonals as long as straights",
       {5, 5},
       {{15, 20},
        {67.5, 20},
        {120, 20},
        {172.5, 20},
        {15, 55},
        {67.5, 55},
        {120, 55},
        {172.5, 55}}},
      {"decimal places",
       {0.1, 0.2},
       {{12.3, 45.6}, {0.7, 249.9}, {100.01, 100.02}, {33.3, 66.6}, {12.3, 45.6}}},
      {"tiny and huge at once",
       {1e-300, 0},
       {{1e-300, 1e300}, {0, 0}, {3e-301, 5}, {1e-300, 1e300}}},
      {"fractions in the corners: a beginning that the table's bounds decide",
       {1.6, 251.5},
       {{1.1, 1.7},
        {251.7, 251.7},
        {250.7, 251.8},
        {251.4, 1.8},
        {251.7, 0.4},
        {1.4, 251.7},
        {1.6, 0.3}}},
      {"a spot left and come back to: shorter as the long double sums round",
       {0x1p0, 0x1p64 + 0x1p12},
       {{0x1p-12, 1}, {3, 3}, {0x1p64 + 0x1p12, 0x1p-12}, {3, 3}}},
      {"tiny values on the way and back",
       {0, 0},
       {{1e-17, 0}, {15, 7e-18}, {1e-17, 0}, {15, 7e-18}, {1e-20, 0}}},
      {"spots at the base hole among fine decimals",
       {0.002, 15.3},
       {{0.002, 15.3},
        {125.5, 0.002},
        {0.002, 15.3},
        {0.002, 125.5},
        {125.5, 0.002},
        {0.002, 15.3}}},
      {"far magnitudes on coincident spots",
       {125.5, 15.3},
       {{-1e154, 0.002},
        {1e154, -1e154},
        {-1e154, 0.002},
        {125.5, 1e154},
        {1e154, -1e154},
        {125.5, 1e154}}},
      {"near places that a search along a coarse table decides, meeting beginnings again",
       {50, 0.1},
       {{75.2, 25.2}, {75.2, 0}, {25.2, 0}, {50.2, 0}, {25, 75.1}, {0.2, 0.2}, {0.2, 0.1}}},
      {"sums on the edge of the travel's rounding: the exact largest sum so far decides",
       {0x1.0000000000001p+0, 0x1.ffffffffffffep-1},
       {{0x1.ffffffffffffep-1, 3},
        {0x1.0000000000002p+53, 0x1p-60},
        {4, 0x1p+53},
        {0x1p+52, 0x1p+52}}},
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

// Jobs of 9 to 13 elements of every kind the planner treats differently,
// against the plain programme: places on a coarse grid (ties and shared
// places), typed to one and to two decimals, with fractions near the
// origin and in the corners (where the long double sums round), of any
// binary fraction, and far outside the field.
TEST(PlanShortestRoute, EqualsThePlainHeldKarpOnLargerJobsOfEveryKind) {
  std::mt19937 random(4242);
  const auto below = [&](int n) {
    return static_cast<double>(random() % static_cast<unsigned>(n));
  };
  const struct {
    const char* name;
    std::function<double()> place;
  } kinds[] = {
      {"coarse grid", [&] { return below(4) * 40; }},
      {"one decimal", [&] { return below(2501) / 10; }},
      {"one decimal, few places", [&] { return 100 + below(3) * 12.3; }},
      {"two decimals", [&] { return below(25001) / 100; }},
      {"fractions near the origin",
       [&] { return below(2) == 0 ? below(20) / 10 : 200 + below(500) / 10; }},
      {"fractions in the corners", [&] { return below(20) / 10 + 250 * below(2); }},
      {"any binary fraction", [&] { return std::ldexp(static_cast<double>(random()), -23); }},
      {"far outside", [&] { return below(2) == 0 ? below(10) * 1e15 + 0.5 : below(100) / 100; }},
  };
  for (const auto& kind : kinds) {
    for (int round = 0; round < 6; ++round) {
      const int count = 9 + round % 5;
      Places elements;
      for (int e = 0; e < count; ++e) elements.push_back({kind.place(), kind.place()});
      const PlacementJob job = JobOf({kind.place(), kind.place()}, elements);
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(round));
      ExpectPlans(job, PlainHeldKarp(job), false);
    }
  }
}

// Jobs of 9 to 12 elements on two to five coincident spots, of the kinds
// where the legs have no decimal structure of the table's size, against the
// plain programme: spots to three and to four decimals with a coordinate
// that is small next to the others, spots of tiny values in exponent form,
// and spots of far magnitudes (as brel's corrections take them); the base
// hole now on a spot, now apart.
TEST(PlanShortestRoute, EqualsThePlainHeldKarpOnCoincidentSpots) {
  std::mt19937 random(2028);
  const auto pick = [&](std::initializer_list<double> values) {
    return values.begin()[random() % values.size()];
  };
  const struct {
    const char* name;
    std::function<double()> place;
  } kinds[] = {
      {"three decimals",
       [&] {
         return pick({0.002, 125.5, 15.3, 0.0, 249.999, 0.125});
       }},
      {"four decimals",
       [&] {
         return pick({0.0001, 0.001, 0.0002, 249.9999, 15.0, 0.0});
       }},
      {"tiny values",
       [&] {
         return pick({1e-17, 7e-18, 1e-20, 1.5e1, 0.0, 3e-17});
       }},
      {"far magnitudes",
       [&] {
         return pick({1e154, -1e154, 0.002, 125.5, 15.3, -0.0});
       }},
  };
  for (const auto& kind : kinds) {
    for (int round = 0; round < 6; ++round) {
      const int count = 9 + round % 4;
      Places spots(2 + static_cast<std::size_t>(round % 4));
      for (auto& spot : spots) spot = {kind.place(), kind.place()};
      Places elements;
      for (int e = 0; e < count; ++e) elements.push_back(spots[random() % spots.size()]);
      const std::pair<double, double> base =
          round % 3 == 0 ? spots[0] : std::pair<double, double>{kind.place(), kind.place()};
      const PlacementJob job = JobOf(base, elements);
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(round));
      ExpectPlans(job, PlainHeldKarp(job), false);
    }
  }
}

// The spots of a job: the base hole's among them, elements on it included;
// the states, the product of each spot's elements plus one times the spots.
TEST(SpotTableSizeOf, CountsTheSpotsAndTheirStates) {
  const struct {
    const char* name;
    std::pair<double, double> base;
    Places elements;
    std::int64_t states;
    std::int64_t steps;
  } cases[] = {
      {"no element", {0, 0}, {}, 1, 1},
      {"every element apart", {0, 0}, {{1, 0}, {2, 0}, {3, 0}}, 8 * 4, 8 * 4 * 4},
      {"two spots and the base hole's",
       {0, 0},
       {{1, 1}, {0, 0}, {1, 1}, {2, 2}, {1, 1}},
       2 * 4 * 2 * 3,
       2 * 4 * 2 * 3 * 3},
      {"-0 and 0 on the base hole's spot, NaN counting as 0",
       {NAN, 5},
       {{-0.0, 5}, {0, 5}, {1e-300, 5}},
       3 * 2 * 2,
       3 * 2 * 2 * 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlacementJob job = JobOf(c.base, c.elements);
    const SpotTableSize size = SpotTableSizeOf(LegsOf(job), job.Count());
    EXPECT_EQ(size.States, c.states);
    EXPECT_EQ(size.Steps, c.steps);
  }
}

// The least sum of the unit legs from `from` through every place of `set`
// to the base hole, over every order of the set, in mm (units sum beyond 64
// bits).
long double LeastRest(const UnitLegs& legs, int from, std::uint32_t set) {
  __extension__ typedef unsigned __int128 Sum;
  std::vector<int> members;
  for (int p = 1; p <= MaxElements; ++p)
    if (set & (std::uint32_t{1} << (p - 1))) members.push_back(p);
  Sum least = ~Sum{0};
  do {
    Sum sum = 0;
    int previous = from;
    for (const int p : members)
      sum += legs.Units[static_cast<std::size_t>(previous)][static_cast<std::size_t>(p)],
          previous = p;
    sum += legs.Units[static_cast<std::size_t>(previous)][0];
    least = std::min(least, sum);
  } while (std::next_permutation(members.begin(), members.end()));
  return std::ldexp(static_cast<long double>(least), -legs.Exponent);
}

TEST(CompletionTable, IsTheLeastRestWhereExactAndNeverAboveItElsewhere) {
  const struct {
    const char* name;
    std::pair<double, double> base;
    Places elements;
    bool exact_units;
    bool exact;
  } cases[] = {
      {"halves on the field",
       {5, 5},
       {{15, 20}, {67.5, 20}, {120, 20}, {15, 55}, {67.5, 55}, {172.5, 55}, {120, 90.5}},
       true,
       true},
      {"one decimal on the field",
       {108.3, 98.7},
       {{116.9, 238}, {12.3, 45.6}, {249.9, 2.5}, {33.3, 66.6}, {100.1, 100.2}, {7.7, 7.8}},
       true,
       true},
      {"hundredths",
       {0.1, 0.2},
       {{12.3, 45.6}, {0.7, 249.9}, {100.01, 100.02}, {33.3, 66.6}, {12.3, 45.6}, {250, 0.01}},
       false,
       false},
      {"scaled down: far and near at once",
       {1e300, -1e300},
       {{10, 10}, {200, 30}, {50, 240}, {-DBL_MAX, DBL_MAX}, {120, 120}},
       false,
       false},
      {"scaled down, exact: powers of two",
       {0, 0},
       {{0x1p900, 0}, {0x1p901, 0x1p900}, {0, 0x1p901}, {0x1p899, 0x1p899}},
       true,
       true},
      {"one element", {3, 4}, {{10, 10}}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlacementJob job = JobOf(c.base, c.elements);
    const int count = job.Count();
    const UnitLegs units = ToUnits(LegsOf(job), count, count + 1);
    EXPECT_EQ(units.LegsExact && units.SumsExact, c.exact_units);
    const CompletionTable table(units, count);
    EXPECT_EQ(table.Exact(), c.exact);
    const long double shortfall = CompletionTable::Shortfall(units, count);
    EXPECT_EQ(shortfall == 0, c.exact);
    // Where not exact, a table is short of the least by less than a part in
    // 2^31 of the longest route per leg: the entries keep 32 bits.
    long double longest = 0;
    for (int i = 0; i <= count; ++i)
      longest += static_cast<long double>(
          *std::max_element(units.Units[static_cast<std::size_t>(i)].begin(),
                            units.Units[static_cast<std::size_t>(i)].end()));
    const long double within = std::ldexp(count * longest, -31 - units.Exponent);
    for (int from = 0; from <= count; ++from) {
      for (std::uint32_t set = 0; set < (std::uint32_t{1} << count); ++set) {
        if (from > 0 && (set & (std::uint32_t{1} << (from - 1)))) continue;
        const long double least = LeastRest(units, from, set);
        const long double rest = table.Rest(from, set);
        if (c.exact)
          EXPECT_EQ(rest, least) << from << " " << set;
        else
          EXPECT_TRUE(rest <= least && rest + within >= least)
              << from << " " << set << ": " << rest << " for " << least;
        EXPECT_GE(rest + shortfall, least) << from << " " << set;
      }
    }
  }
}

// The table in units fine for the travel: the units put the sums up to the
// travel given below 2^61 units, each leg rounded down and held at
// HeldUnits; the table's rests are then the least sums of those units over
// every order, held at HeldUnits, a lower bound on the least sum in mm
// within a unit a leg, and the next point begins a least path.
TEST(UnitTable, IsTheLeastRestInUnitsFineForTheTravel) {
  const struct {
    const char* name;
    std::pair<double, double> base;
    Places elements;
    long double most;
    int exponent;
    bool exact;
  } cases[] = {
      {"tenths, exact: their binary fractions end above 2^-52",
       {5, 5},
       {{15, 20.1}, {67.5, 20}, {120.3, 20}, {15, 55}, {67.5, 55.7}},
       300,
       52,
       true},
      {"tiny values and the field",
       {1.5e1, 1e-17},
       {{7e-18, 1e-20}, {1e-17, 1.5e1}, {1.5e1, 7e-18}, {1e-20, 1e-17}, {3, 4}},
       60,
       55,
       false},
      {"powers of two, exact", {0, 0}, {{0.5, 0}, {2, 0.25}, {0, 4}, {1, 1}}, 16, 56, true},
      {"a far leg held", {0, 0}, {{1e300, 0}, {2, 0.25}, {0, 4}, {1, 1}}, 16, 56, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlacementJob job = JobOf(c.base, c.elements);
    const int count = job.Count();
    const LegTable legs = LegsOf(job);
    const UnitLegs units = ToUnitsWithin(legs, count, count + 1, c.most);
    EXPECT_EQ(units.Exponent, c.exponent);
    for (int i = 0; i <= count; ++i) {
      for (int j = 0; j <= count; ++j) {
        const long double scaled =
            std::ldexp(legs[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], c.exponent);
        const long double expected =
            std::min(std::floor(scaled), static_cast<long double>(HeldUnits));
        EXPECT_EQ(static_cast<long double>(
                      units.Units[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]),
                  expected);
      }
    }
    const UnitTable table(units, count, HeldUnits);
    EXPECT_EQ(table.Exact(), c.exact);
    const long double held = std::ldexp(static_cast<long double>(HeldUnits), -c.exponent);
    for (int from = 0; from <= count; ++from) {
      for (std::uint32_t set = 0; set < (std::uint32_t{1} << count); ++set) {
        if (from > 0 && (set & (std::uint32_t{1} << (from - 1)))) continue;
        const long double least = std::min(held, LeastRest(units, from, set));
        EXPECT_EQ(table.Rest(from, set), least) << from << " " << set;
        if (set == 0) continue;
        const int next = table.Next(from, set);
        ASSERT_TRUE(next >= 1 && (set >> (next - 1) & 1)) << from << " " << set;
        const long double through =
            std::ldexp(
                static_cast<long double>(
                    units.Units[static_cast<std::size_t>(from)][static_cast<std::size_t>(next)]),
                -c.exponent) +
            table.Rest(next, set & ~(std::uint32_t{1} << (next - 1)));
        EXPECT_EQ(std::min(held, through), least) << from << " " << set;
      }
    }
  }
}

// Where the rounding of the travel decides: TableTravel rounds the exact
// long double sum to a double, so an order a sliver longer than the least
// can travel as far, and then the lower sequence comes first; a least sum on
// the midpoint between two doubles rounds to the even one, up (every order
// ties) or down (only the least ones do).
TEST(PlanShortestRoute, TakesTheTravelAsRoundedWhereRoundingDecides) {
  const double Big = 0x1p53;
  const KnownRoute cases[] = {
      {"a sliver longer, the same travel: the lower sequence",
       {{1, 0}, {1 - 0x1p-52, 0}, {200, 0}},
       {1, 2, 3},
       400},
      {"the least sum 2^54 + 6 rounds up: every order ties",
       {{Big + 2, 1}, {2, 4}, {4, 1}},
       {1, 2, 3},
       0x1p54 + 8},
      {"the least sum 2^54 + 2 rounds down: only the least",
       {{Big, 1}, {1, 3}, {2, 1}},
       {2, 1, 3},
       0x1p54},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlacementJob job = JobOf({0, 0}, c.elements);
    EXPECT_EQ(BruteForce(job), OrderOf(c.order));
    EXPECT_EQ(TableTravel(job, OrderOf(c.order)), c.travel);
    ExpectPlans(job, OrderOf(c.order), true);
  }
}

// The jobs of twenty elements that defeat a search without a bound on its
// time, with their exact orders and travels (found by the plain programme):
// every element on one spot (the sum on the midpoint between two doubles),
// eleven of twenty on one spot, and one row to one decimal, where many orders
// tie before rounding and only some after.
TEST(PlanShortestRoute, GivesHardJobsOfTwentyElementsTheirExactOrders) {
  Places spot(20, {116.9, 238.0});
  Places eleven = spot;
  const Places others = {{12.3, 45.6},   {200.1, 17.4}, {77.7, 150.2}, {45.5, 220.8}, {180.9, 99.9},
                         {230.4, 240.1}, {5.5, 130.3},  {150.6, 60.6}, {99.9, 5.1}};
  const int off_spot[] = {2, 5, 7, 8, 11, 13, 14, 17, 19};
  for (std::size_t i = 0; i < others.size(); ++i)
    eleven[static_cast<std::size_t>(off_spot[i] - 1)] = others[i];
  Places row;
  for (const double x : {104.7, 12.3,  177.7, 33.8,  141.1, 58.9,  199.2, 61.4,  88.8,  25.1,
                         163.8, 117.6, 47.2,  210.6, 79.5,  138.9, 95.3,  186.5, 126.2, 159.4})
    row.push_back({x, 77.7});
  const KnownRoute cases[] = {
      {"all on one spot",
       spot,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
       278.60000000000002},
      {"eleven on one spot",
       eleven,
       {11, 5, 17, 19, 2, 14, 7, 8, 1, 3, 4, 6, 9, 10, 12, 15, 16, 18, 20, 13},
       901.5},
      {"one row to one decimal",
       row,
       {2, 10, 4, 13, 6, 8, 15, 9, 17, 1, 12, 19, 3, 7, 14, 18, 11, 20, 5, 16},
       396.59999999999997},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlacementJob job = JobOf({108.3, 98.7}, c.elements);
    for (const std::int64_t work : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{101}}) {
      SCOPED_TRACE(work);
      const Route route = work < 0 ? PlanShortestRoute(job) : PlanShortestRoute(job, work);
      EXPECT_EQ(route.Order, OrderOf(c.order));
      EXPECT_EQ(route.PathLength, c.travel);
    }
  }
}

// The jobs of twenty elements on two to five coincident spots where the legs
// have no decimal structure of the table's size and ties are heavy, with
// their exact orders and travels (found by the long double programme over
// elements): spots with a coordinate small next to the others, to three
// decimals (and the same with two, one and none), the first of them cut to
// 15 and 18 elements, to four decimals within the field, of tiny values in
// exponent form, and of far magnitudes; the elements spot by spot, and one
// spot after another in turn, where the order takes each spot's elements in
// increasing order.
TEST(PlanShortestRoute, GivesCoincidentSpotsTheirExactOrders) {
  struct SpotJob {
    const char* name;
    std::pair<double, double> base;
    Places spots;
    std::vector<int> counts;  // the elements of each spot, spot by spot; empty: in turn
    int elements;
    std::vector<int> order;
    double travel;
  };
  const Places three = {{0.002, 125.5}, {0.002, 15.3}, {125.5, 0.002}};
  const Places four = {{0.001, 0.0002}, {249.9999, 0}, {15, 0.001}, {0, 0.001}, {0.0002, 0}};
  const Places tiny = {{7e-18, 1e-20}, {1e-17, 1.5e1}, {1.5e1, 7e-18}, {1e-20, 1e-17}};
  const Places far = {{-1e154, 0.002}, {125.5, 1e154}, {0.002, 15.3}, {1e154, -1e154}};
  const std::vector<int> in_order = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                     11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  const auto first = [&](int n) {
    return std::vector<int>(in_order.begin(), in_order.begin() + n);
  };
  const SpotJob cases[] = {
      {"three decimals", {125.5, 15.3}, three, {10, 8, 2}, 20, in_order, 376.49400000000003},
      {"two decimals",
       {125.5, 15.3},
       {{0.02, 125.5}, {0.02, 15.3}, {125.5, 0.02}},
       {10, 8, 2},
       20,
       in_order,
       376.44},
      {"one decimal",
       {125.5, 15.3},
       {{0.2, 125.5}, {0.2, 15.3}, {125.5, 0.2}},
       {10, 8, 2},
       20,
       in_order,
       375.89999999999998},
      {"none", {125.5, 15.3}, {{0, 125.5}, {0, 15.3}, {125.5, 0}}, {10, 8, 2}, 20, in_order, 376.5},
      {"three decimals, 15 elements",
       {125.5, 15.3},
       three,
       {10, 8, 2},
       15,
       first(15),
       361.19600000000003},
      {"three decimals, 18 elements",
       {125.5, 15.3},
       three,
       {10, 8, 2},
       18,
       first(18),
       361.19600000000003},
      {"four decimals",
       {15, 0.0001},
       four,
       {6, 5, 4, 4, 1},
       20,
       {1, 2, 3, 4, 5, 6, 16, 17, 18, 19, 20, 12, 13, 14, 15, 7, 8, 9, 10, 11},
       500.00060000000002},
      {"four decimals in turn",
       {15, 0.0001},
       four,
       {},
       20,
       {1, 4, 9, 14, 19, 5, 10, 15, 20, 6, 11, 16, 3, 8, 13, 18, 2, 7, 12, 17},
       500.00060000000002},
      {"tiny values",
       {1.5e1, 1e-17},
       tiny,
       {7, 6, 5, 2},
       20,
       {1, 2, 3, 4, 5, 6, 7, 19, 20, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
       45},
      {"tiny values in turn",
       {1.5e1, 1e-17},
       tiny,
       {},
       20,
       {1, 4, 5, 8, 9, 12, 13, 16, 17, 20, 2, 6, 10, 14, 18, 3, 7, 11, 15, 19},
       45},
      {"far magnitudes", {125.5, 15.3}, far, {6, 6, 5, 3}, 20, in_order, 5e154},
      {"far magnitudes in turn",
       {125.5, 15.3},
       far,
       {},
       20,
       {1, 5, 9, 13, 17, 2, 6, 10, 14, 18, 3, 4, 8, 12, 16, 20, 7, 11, 15, 19},
       5e154},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Places elements;
    for (std::size_t p = 0; p < c.spots.size(); ++p)
      for (int k = 0; k < (c.counts.empty() ? 0 : c.counts[p]); ++k) elements.push_back(c.spots[p]);
    for (std::size_t e = 0; c.counts.empty() && e < 20; ++e)
      elements.push_back(c.spots[e % c.spots.size()]);
    elements.resize(static_cast<std::size_t>(c.elements));
    const PlacementJob job = JobOf(c.base, elements);
    EXPECT_EQ(TableTravel(job, OrderOf(c.order)), c.travel);
    for (const std::int64_t work : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{101}}) {
      SCOPED_TRACE(work);
      const Route route = work < 0 ? PlanShortestRoute(job) : PlanShortestRoute(job, work);
      EXPECT_EQ(route.Order, OrderOf(c.order));
      EXPECT_EQ(route.PathLength, c.travel);
    }
    EXPECT_EQ(SpotShortestRoute(LegsOf(job), job.Count()), OrderOf(c.order))
        << "the spot programme";
  }
}

TEST(PlanShortestRoute, TwentyElementsGiveAPermutationNoLongerThanGreedy) {
  std::mt19937 random(99);
  for (int round = 0; round < 6; ++round) {
    Places elements;
    for (int e = 0; e < 20; ++e)
      elements.push_back(
          {static_cast<double>(random() % 251), static_cast<double>(random() % 251)});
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

}  // namespace
}  // namespace pcb
