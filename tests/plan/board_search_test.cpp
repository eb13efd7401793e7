// The pieces of the board's search: its numbers, the neighbour lists, the
// walks' cuts, the groups, the search of a group and of the whole board.
#include "plan/board_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "plan/board_plan.hpp"
#include "plan/giant_tour_split.hpp"
#include "plan/near_parts.hpp"
#include "plan/search_random.hpp"
#include "plan/split_search.hpp"
#include "plan/tour_groups.hpp"

namespace pcb {
namespace {

Element At(double x, double y) {
  Element e;
  e.X = x;
  e.Y = y;
  return e;
}

std::vector<Element> RandomParts(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Element> parts;
  for (int p = 0; p < count; ++p)
    parts.push_back(At(random() % 25001 / 100.0, random() % 25001 / 100.0));
  return parts;
}

// A grid with a pile on one of its places: many legs tie.
std::vector<Element> TiedParts() {
  std::vector<Element> parts;
  for (int p = 0; p < 30; ++p) parts.push_back(At(10 * (p % 6), 10 * (p / 6)));
  for (int p = 0; p < 5; ++p) parts.push_back(At(20, 20));
  return parts;
}

// Every point 1..n in exactly one tour, no tour over the limit.
void ExpectEveryPointOnce(const SplitTours& tours, int points, std::size_t count) {
  ASSERT_EQ(tours.size(), count);
  std::vector<int> seen(static_cast<std::size_t>(points) + 1, 0);
  for (const auto& tour : tours) {
    EXPECT_LE(tour.size(), static_cast<std::size_t>(MaxElements));
    for (const int p : tour) {
      ASSERT_GE(p, 1);
      ASSERT_LE(p, points);
      ++seen[static_cast<std::size_t>(p)];
    }
  }
  for (int p = 1; p <= points; ++p) EXPECT_EQ(seen[static_cast<std::size_t>(p)], 1) << p;
}

// The generator's first numbers are SplitMix64's on every platform; the
// logarithm and the exponential of basic arithmetic agree with the
// library's to a few units of the last place.
TEST(SearchRandom, GivesTheSameNumbersEverywhereAndFunctionsOfThemClose) {
  SearchRandom zero(0);
  EXPECT_EQ(zero.Next(), 0xe220a8397b1dcdafull);
  EXPECT_EQ(zero.Next(), 0x6e789e6aa1b965f4ull);
  EXPECT_EQ(zero.Next(), 0x06c45d188009454full);
  for (const double x :
       {1e-300, 1e-17, 0.001, 0.5, 0.70710678, 0.7071068, 1.0, 1.5, 2.0, 3.14, 1e10, 1e300}) {
    EXPECT_NEAR(SearchLog(x), std::log(x), 4e-16 * std::max(1.0, std::fabs(std::log(x)))) << x;
  }
  for (const double x : {-700.0, -20.0, -5.3, -1.0, -1e-9, 0.0, 0.3, 1.0, 7.5, 300.0})
    EXPECT_NEAR(SearchExp(x), std::exp(x), 1e-13 * std::exp(x)) << x;
  SearchRandom random(7);
  double sum = 0;
  int below = 0;
  for (int k = 0; k < 100000; ++k) {
    const double e = random.Exponential();
    ASSERT_GE(e, 0);
    sum += e;
    const int b = random.Below(7);
    ASSERT_GE(b, 0);
    ASSERT_LT(b, 7);
    below += b;
  }
  EXPECT_NEAR(sum / 100000, 1, 0.01);
  EXPECT_NEAR(below / 100000.0, 3, 0.03);
}

// Each list is the nearest other parts, the nearest first and the lower
// point among equals, whether shorter than the board or all of it; the
// base hole has none.
TEST(NearParts, ListTheNearestPartsTheLowerFirstAmongEquals) {
  const std::vector<Element> parts = TiedParts();
  const BoardLegs legs(At(3, 4), parts, false);
  const int n = legs.Points() - 1;
  for (const int count : {5, n - 1, n + 10}) {
    SCOPED_TRACE(count);
    const NearParts near(legs, count, 0);
    EXPECT_TRUE(near.Of(0).empty());
    for (int p = 1; p <= n; ++p) {
      std::vector<int> all;
      for (int q = 1; q <= n; ++q)
        if (q != p) all.push_back(q);
      std::stable_sort(all.begin(), all.end(),
                       [&](int a, int b) { return legs(p, a) < legs(p, b); });
      all.resize(static_cast<std::size_t>(std::min(count, n - 1)));
      const auto list = near.Of(p);
      EXPECT_EQ(std::vector<int>(list.begin(), list.end()), all) << "part " << p;
    }
  }
  const NearParts one(BoardLegs(At(0, 0), {At(1, 1)}, false), 8, 0);
  EXPECT_TRUE(one.Of(1).empty());
}

// Every cut of a walk into three tours tried: none is shorter than the
// programme's.  The walks' splits come shortest first.
TEST(GiantTourSplits, CutEachWalkWhereItsToursAreShortest) {
  for (const int count : {41, 47, 60}) {
    SCOPED_TRACE(count);
    const std::vector<Element> parts = RandomParts(count, static_cast<unsigned>(count));
    const BoardLegs legs(At(125, 30), parts, false);
    const NearParts near(legs, 16, 0);
    const std::vector<SplitTours> splits = GiantTourSplits(legs, near, 3, 6, 6, 0);
    ASSERT_EQ(splits.size(), 6u);
    for (std::size_t k = 0; k < splits.size(); ++k) {
      ExpectEveryPointOnce(splits[k], count, 3);
      if (k > 0) {
        EXPECT_LE(SplitTravel(legs, splits[k - 1]), SplitTravel(legs, splits[k]));
      }
      std::vector<int> walk;
      for (const auto& tour : splits[k]) walk.insert(walk.end(), tour.begin(), tour.end());
      double least = INFINITY;
      for (int a = 1; a < count; ++a)
        for (int b = a + 1; b < count; ++b) {
          if (a > 20 || b - a > 20 || count - b > 20) continue;
          const SplitTours cut{{walk.begin(), walk.begin() + a},
                               {walk.begin() + a, walk.begin() + b},
                               {walk.begin() + b, walk.end()}};
          least = std::min(least, SplitTravel(legs, cut));
        }
      EXPECT_NEAR(SplitTravel(legs, splits[k]), least, 1e-9 * least);
    }
  }
}

// Piles far apart: the walk takes each pile whole, so the cut sends a tour
// to each pile of 20.
TEST(GiantTourSplits, SendATourToEachFarPile) {
  std::vector<Element> parts;
  for (int p = 0; p < 60; ++p) parts.push_back(p % 3 == 0 ? At(240, 10) : At(10, 240 - p % 3));
  const BoardLegs legs(At(5, 5), parts, false);
  const NearParts near(legs, 8, 0);
  const SplitTours split = GiantTourSplits(legs, near, 3, 4, 1, 0).front();
  ExpectEveryPointOnce(split, 60, 3);
  EXPECT_EQ(SplitTravel(legs, split), 2 * (233 + 234 + 235));
}

// The groups part the tours, each ascending, of near equal sizes, and tours
// that lie together go together.
TEST(TourGroups, PartTheToursIntoGroupsOfToursThatLieTogether) {
  // Tours of one part each on a 10 x 10 grid.
  std::vector<Element> parts;
  for (int p = 0; p < 100; ++p) parts.push_back(At(10 * (p % 10), 10 * (p / 10)));
  const BoardLegs legs(At(0, 0), parts, false);
  SplitTours tours;
  for (int p = 1; p <= 100; ++p) tours.push_back({p});
  tours.push_back({});
  for (const int groups : {1, 2, 3, 8, 101, 500}) {
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(testing::Message() << groups << " groups, round " << round);
      const auto found = TourGroups(legs, tours, groups, round);
      ASSERT_EQ(found.size(), static_cast<std::size_t>(std::min(groups, 101)));
      std::vector<int> all;
      std::size_t least = 1000, most = 0;
      for (const auto& group : found) {
        EXPECT_TRUE(std::is_sorted(group.begin(), group.end()));
        all.insert(all.end(), group.begin(), group.end());
        least = std::min(least, group.size());
        most = std::max(most, group.size());
      }
      std::sort(all.begin(), all.end());
      for (std::size_t t = 0; t < all.size(); ++t) EXPECT_EQ(all[t], static_cast<int>(t));
      EXPECT_EQ(all.size(), tours.size());
      EXPECT_LE(most - least, 1u);
      if (groups == 2 || groups == 8) {
        // The parts' spread about the mean of their group, far less than
        // about the grid's mean.
        const auto spread = [&](const std::vector<int>& group) {
          double x = 0, y = 0, sum = 0;
          int n = 0;
          for (const int t : group)
            for (const int p : tours[static_cast<std::size_t>(t)])
              x += legs.X(p), y += legs.Y(p), ++n;
          x /= n, y /= n;
          for (const int t : group)
            for (const int p : tours[static_cast<std::size_t>(t)])
              sum += (legs.X(p) - x) * (legs.X(p) - x) + (legs.Y(p) - y) * (legs.Y(p) - y);
          return sum;
        };
        std::vector<int> every(tours.size());
        for (std::size_t t = 0; t < every.size(); ++t) every[t] = static_cast<int>(t);
        double within = 0;
        for (const auto& group : found) within += spread(group);
        EXPECT_LT(within, (groups == 2 ? 0.7 : 0.25) * spread(every));
      }
    }
  }
}

// A group's search keeps every point once and each tour within the limit,
// never ends longer than its start, shortens a poor start, and gives the
// same tours for the same seed; no work leaves the start as it is.
TEST(SearchSplit, ShortensAGroupKeepingEveryPointOnce) {
  const std::vector<Element> parts = RandomParts(57, 3);
  const BoardLegs legs(At(100, 100), parts, false);
  const NearParts near(legs, 32, 0);
  // The points in the file's order, 20 a tour, and an empty fourth tour.
  SplitTours start(4);
  for (int p = 1; p <= 57; ++p) start[static_cast<std::size_t>((p - 1) / 20)].push_back(p);
  SearchSpan span;
  span.Budget = 2000000;
  span.StartHeat = 20;
  span.EndHeat = 0.1;
  span.Seed = 11;
  const SplitTours found = SearchSplit(legs, near, start, span);
  ExpectEveryPointOnce(found, 57, 4);
  EXPECT_LT(SplitTravel(legs, found), 0.7 * SplitTravel(legs, start));
  const SplitTours again = SearchSplit(legs, near, start, span);
  EXPECT_EQ(again, found);
  span.Seed = 12;
  const SplitTours other = SearchSplit(legs, near, start, span);
  ExpectEveryPointOnce(other, 57, 4);
  // From a good start, with no heat: never longer.
  span.StartHeat = span.EndHeat = 0;
  const SplitTours colder = SearchSplit(legs, near, found, span);
  EXPECT_LE(SplitTravel(legs, colder), SplitTravel(legs, found));
  span.Budget = 0;
  EXPECT_EQ(SearchSplit(legs, near, start, span), start);
}

// The board's search gives the same tours on one thread and on many, for a
// board searched whole and for one cut into groups.
TEST(SearchBoard, GivesTheSameToursOnAnyNumberOfThreads) {
  for (const int count : {190, 700}) {
    SCOPED_TRACE(count);
    const std::vector<Element> parts = RandomParts(count, static_cast<unsigned>(count));
    const BoardLegs legs(At(40, 200), parts, false);
    const NearParts near(legs, 64, 1);
    const NearParts many(legs, 64, 5);
    for (int p = 1; p <= count; p += 37)
      EXPECT_TRUE(std::ranges::equal(many.Of(p), near.Of(p))) << p;
    const int tours = PlanJobCount(count);
    const std::vector<SplitTours> starts = GiantTourSplits(legs, near, tours, 3, 2, 1);
    EXPECT_EQ(GiantTourSplits(legs, near, tours, 3, 2, 4), starts);
    const SplitTours one = SearchBoard(legs, near, starts, 0.01, 5, 1);
    ExpectEveryPointOnce(one, count, static_cast<std::size_t>(tours));
    EXPECT_LT(SplitTravel(legs, one), SplitTravel(legs, starts[0]));
    EXPECT_EQ(SearchBoard(legs, near, starts, 0.01, 5, 3), one);
    EXPECT_EQ(SearchBoard(legs, near, starts, 0.01, 5, 0), one);
    EXPECT_EQ(SearchBoard(legs, near, starts, 0, 5, 0), starts[0]);
  }
}

}  // namespace
}  // namespace pcb
