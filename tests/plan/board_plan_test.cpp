// The plan of a whole board: the split's rules on boards of every size and
// kind, the exact order of each job, the plain split and the lower bound.
#include "plan/board_plan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/route_order.hpp"
#include "plan/plan_bound.hpp"
#include "route/shortest_route.hpp"
#include "route/table_travel.hpp"

namespace pcb {
namespace {

struct Board {
  std::string Name;
  Element BaseHole;
  std::vector<Element> Parts;
};

Element At(double x, double y) {
  Element e;
  e.X = x;
  e.Y = y;
  return e;
}

// Random places in the field to 0.01; a grid of rows at a fixed pitch, where
// distances tie; and piles of parts on a few places.
Board RandomBoard(int count, unsigned seed) {
  std::mt19937 random(seed);
  Board board{"random " + std::to_string(count),
              At(random() % 25001 / 100.0, random() % 25001 / 100.0),
              {}};
  for (int p = 0; p < count; ++p)
    board.Parts.push_back(At(random() % 25001 / 100.0, random() % 25001 / 100.0));
  return board;
}

Board GridBoard(int count, int columns) {
  Board board{"grid " + std::to_string(count), At(5, 5), {}};
  for (int p = 0; p < count; ++p)
    board.Parts.push_back(At(10.16 + 7.62 * (p % columns), 20.32 + 15.24 * (p / columns)));
  return board;
}

Board PiledBoard(int count) {
  Board board{"piles " + std::to_string(count), At(0, 0), {}};
  for (int p = 0; p < count; ++p) board.Parts.push_back(At(50 + 50 * (p % 3), 100));
  return board;
}

// The same board with the parts in their own order: the plan is checked
// against the job tables it implies.
void ExpectSoundPlan(const Board& board, const BoardPlan& plan) {
  const int n = static_cast<int>(board.Parts.size());
  ASSERT_EQ(static_cast<int>(plan.Jobs.size()), (n + 19) / 20);
  std::vector<int> seen(board.Parts.size(), 0);
  long double total = 0;
  int first_part = -1;
  for (const BoardJob& job : plan.Jobs) {
    EXPECT_GE(job.Parts.size(), 1u);
    EXPECT_LE(job.Parts.size(), 20u);
    for (const int part : job.Parts) {
      ASSERT_GE(part, 0);
      ASSERT_LT(part, n);
      ++seen[static_cast<std::size_t>(part)];
    }
    // Numbered by their first part in the file.
    const int lowest = *std::min_element(job.Parts.begin(), job.Parts.end());
    EXPECT_GT(lowest, first_part);
    first_part = lowest;
    // The order is the exact shortest of the job's table, whose elements
    // are the parts in the file's order.
    const PlacementJob table = PlanJobTable(board.BaseHole, board.Parts, job);
    std::vector<int> members = job.Parts;
    std::sort(members.begin(), members.end());
    ASSERT_EQ(table.Count(), static_cast<int>(members.size()));
    const Route shortest = PlanShortestRoute(table);
    for (std::size_t k = 0; k < members.size(); ++k)
      EXPECT_EQ(job.Parts[k], members[static_cast<std::size_t>(shortest.Order[k + 1] - 1)]);
    EXPECT_EQ(job.Travel, shortest.PathLength);
    total += job.Travel;
  }
  for (int p = 0; p < n; ++p) EXPECT_EQ(seen[static_cast<std::size_t>(p)], 1) << "part " << p;
  EXPECT_EQ(plan.Travel, TravelValue(total));
}

TEST(BoardPlan, EveryPartOnceInTheFewestJobsOfAtMostTwentyEachInItsShortestOrder) {
  const std::vector<Board> boards{
      RandomBoard(21, 1), RandomBoard(40, 2), RandomBoard(41, 3), RandomBoard(63, 4),
      GridBoard(60, 12),  GridBoard(45, 9),   PiledBoard(61),
  };
  for (const Board& board : boards) {
    SCOPED_TRACE(board.Name);
    const BoardPlan plan = PlanBoard(board.BaseHole, board.Parts);
    ExpectSoundPlan(board, plan);
    const BoardPlan plain = PlanPlainSplit(board.BaseHole, board.Parts);
    EXPECT_LE(plan.Travel, plain.Travel);
    const double bound = PlanLowerBound(board.BaseHole, board.Parts);
    EXPECT_GT(bound, 0);
    EXPECT_LE(bound, plan.Travel);
  }
}

TEST(BoardPlan, TheSameBoardGivesTheSamePlan) {
  for (const Board& board : {RandomBoard(41, 9), GridBoard(57, 10)}) {
    SCOPED_TRACE(board.Name);
    const BoardPlan plan = PlanBoard(board.BaseHole, board.Parts);
    const BoardPlan again = PlanBoard(board.BaseHole, board.Parts);
    ASSERT_EQ(again.Jobs.size(), plan.Jobs.size());
    for (std::size_t k = 0; k < plan.Jobs.size(); ++k) {
      EXPECT_EQ(again.Jobs[k].Parts, plan.Jobs[k].Parts);
      EXPECT_EQ(again.Jobs[k].Travel, plan.Jobs[k].Travel);
    }
  }
}

// The orders of every part tried one by one: the least travel, the
// lexicographically smallest sequence of file positions among equals.
std::vector<int> BruteForce(const Board& board) {
  std::vector<int> order(board.Parts.size());
  for (std::size_t p = 0; p < order.size(); ++p) order[p] = static_cast<int>(p);
  std::vector<int> best;
  double best_travel = 0;
  BoardJob all{order, 0};
  const PlacementJob table = PlanJobTable(board.BaseHole, board.Parts, all);
  do {
    RouteOrder trial{};
    for (std::size_t k = 0; k < order.size(); ++k)
      trial[k + 1] = static_cast<std::int16_t>(order[k] + 1);
    const double travel = TableTravel(table, trial);
    if (best.empty() || travel < best_travel) best = order, best_travel = travel;
  } while (std::next_permutation(order.begin(), order.end()));
  return best;
}

TEST(BoardPlan, ABoardOfAtMostTwentyIsOneJobInTheShortestOrderOfTheWholeBoard) {
  for (const Board& board :
       {RandomBoard(1, 5), RandomBoard(7, 6), GridBoard(8, 4), PiledBoard(6)}) {
    SCOPED_TRACE(board.Name);
    const BoardPlan plan = PlanBoard(board.BaseHole, board.Parts);
    ASSERT_EQ(plan.Jobs.size(), 1u);
    EXPECT_EQ(plan.Jobs[0].Parts, BruteForce(board));
  }
  for (const Board& board : {RandomBoard(20, 7), GridBoard(20, 5), RandomBoard(13, 8)}) {
    SCOPED_TRACE(board.Name);
    PlacementJob whole;
    whole.BaseHole() = board.BaseHole;
    whole.ElementCount = static_cast<std::int16_t>(board.Parts.size());
    std::copy(board.Parts.begin(), board.Parts.end(), whole.Elements.begin() + 1);
    const Route shortest = PlanShortestRoute(whole);
    const BoardPlan plan = PlanBoard(board.BaseHole, board.Parts);
    ASSERT_EQ(plan.Jobs.size(), 1u);
    for (std::size_t k = 0; k < board.Parts.size(); ++k)
      EXPECT_EQ(plan.Jobs[0].Parts[k] + 1, shortest.Order[k + 1]);
    EXPECT_EQ(plan.Jobs[0].Travel, shortest.PathLength);
    EXPECT_EQ(plan.Travel, shortest.PathLength);
  }
  const BoardPlan none = PlanBoard(At(10, 20), {});
  EXPECT_TRUE(none.Jobs.empty());
  EXPECT_EQ(none.Travel, 0);
  EXPECT_EQ(PlanLowerBound(At(10, 20), {}), 0);
}

TEST(BoardPlan, JobCountIsTheFewestThatHoldTheParts) {
  const std::vector<std::pair<int, int>> cases{{0, 0},  {1, 1},  {20, 1},   {21, 2},
                                               {40, 2}, {41, 3}, {200, 10}, {401, 21}};
  for (const auto& [parts, jobs] : cases) EXPECT_EQ(PlanJobCount(parts), jobs) << parts;
}

// Piles of 20 parts on one place each, farther and farther out: a job a
// pile is the best split, and both bounds of the far parts meet it.
TEST(BoardPlan, PilesOfTwentyAreAJobEachAndTheBoundMeetsThem) {
  Board board{"piles", At(0, 0), {}};
  for (int p = 0; p < 60; ++p) board.Parts.push_back(At(30.0 * (1 + p % 3), 10));
  const BoardPlan plan = PlanBoard(board.BaseHole, board.Parts);
  ExpectSoundPlan(board, plan);
  EXPECT_EQ(plan.Travel, 2 * (30 + 60 + 90));
  const double bound = PlanLowerBound(board.BaseHole, board.Parts);
  EXPECT_LE(bound, plan.Travel);
  EXPECT_GT(bound, plan.Travel * (1 - 1e-8));
  // One part: out and back exactly.
  EXPECT_NEAR(PlanLowerBound(At(10, 20), {At(40, 60)}), 80, 1e-6);
}

// 22 parts: the first 20 on a line, then two out of the way; the second
// piece is walked from the field's origin, the nearer one first.
TEST(BoardPlan, PlainSplitCutsTheFileEveryTwentyAndWalksEachPieceGreedily) {
  Board board{"line", At(0, 0), {}};
  for (int p = 0; p < 20; ++p) board.Parts.push_back(At(200 - 10 * p, 5));
  board.Parts.push_back(At(100, 200));
  board.Parts.push_back(At(50, 100));
  const BoardPlan plain = PlanPlainSplit(board.BaseHole, board.Parts);
  ASSERT_EQ(plain.Jobs.size(), 2u);
  std::vector<int> first(20);
  for (int p = 0; p < 20; ++p) first[static_cast<std::size_t>(p)] = 19 - p;
  EXPECT_EQ(plain.Jobs[0].Parts, first);
  EXPECT_EQ(plain.Jobs[0].Travel, 400);
  EXPECT_EQ(plain.Jobs[1].Parts, (std::vector<int>{21, 20}));
  EXPECT_EQ(plain.Jobs[1].Travel, 100 + 100 + 200);
  EXPECT_EQ(plain.Travel, 800);
}

// Twice every 20th distance from the base hole, the farthest first: no
// split travels less, since each job goes out to its farthest part and back.
double FarPartsTravel(const Board& board) {
  std::vector<double> far;
  for (const Element& e : board.Parts)
    far.push_back(std::max(std::fabs(e.X - board.BaseHole.X), std::fabs(e.Y - board.BaseHole.Y)));
  std::sort(far.begin(), far.end(), std::greater<>());
  double sum = 0;
  for (std::size_t j = 0; j < far.size(); j += 20) sum += 2 * far[j];
  return sum;
}

// Piles far apart, of counts that are multiples of 20 or not: every job
// goes no farther than the farthest parts make it, which is the shortest.
// The start is that already and the search keeps the shortest it meets, so
// a little search shows what a plan's gives.
TEST(BoardPlan, PilesFarApartComeOutAtTheirShortest) {
  const std::vector<std::vector<int>> cases{{60, 40}, {45, 35, 20}, {1000, 1000}};
  const Element spots[] = {At(10, 10), At(240, 240), At(240, 10)};
  for (const std::vector<int>& counts : cases) {
    Board board{"piles", At(5, 5), {}};
    for (std::size_t s = 0; s < counts.size(); ++s)
      for (int p = 0; p < counts[s]; ++p) board.Parts.push_back(spots[s]);
    // Mixed in the file, as a board's file holds them.
    std::mt19937 random(5);
    std::shuffle(board.Parts.begin(), board.Parts.end(), random);
    SCOPED_TRACE(board.Parts.size());
    PlanSearch search;
    search.Effort = 0.05;
    const BoardPlan plan = PlanBoard(board.BaseHole, board.Parts, search);
    if (board.Parts.size() <= 100) ExpectSoundPlan(board, plan);
    EXPECT_EQ(plan.Travel, FarPartsTravel(board));
  }
}

// Without search the plan is the start's jobs, each in its shortest order:
// a sound plan, no longer than the plain split.
TEST(BoardPlan, WithoutSearchThePlanIsTheStartsJobs) {
  for (const Board& board : {RandomBoard(67, 12), GridBoard(90, 14), PiledBoard(75)}) {
    SCOPED_TRACE(board.Name);
    PlanSearch search;
    search.Effort = 0;
    const BoardPlan plan = PlanBoard(board.BaseHole, board.Parts, search);
    ExpectSoundPlan(board, plan);
    EXPECT_LE(plan.Travel, PlanPlainSplit(board.BaseHole, board.Parts).Travel);
  }
}

// Parts by turns on two places: every piece of the plain split goes to
// and fro between them (the greedy walk passes over a part on the place it
// stands on), the plan sends one job to each.
TEST(BoardPlan, PlanTakesApartWhatTheFilesOrderMixes) {
  Board board{"two places", At(0, 0), {}};
  for (int p = 0; p < 40; ++p) board.Parts.push_back(p % 2 ? At(100, 0) : At(0, 100));
  EXPECT_EQ(PlanPlainSplit(board.BaseHole, board.Parts).Travel, 2 * (100 + 19 * 100 + 100));
  const BoardPlan plan = PlanBoard(board.BaseHole, board.Parts);
  ExpectSoundPlan(board, plan);
  EXPECT_EQ(plan.Travel, 400);
  for (const BoardJob& job : plan.Jobs)
    for (const int part : job.Parts) EXPECT_EQ(part % 2, job.Parts[0] % 2);
}

TEST(BoardPlan, JobTableHoldsTheJobsPartsInTheFilesOrder) {
  std::vector<Element> parts;
  for (int p = 0; p < 30; ++p) {
    Element e = At(p, 2 * p);
    e.IcCode = 100 + p;
    parts.push_back(e);
  }
  const PlacementJob table = PlanJobTable(At(1, 2), parts, BoardJob{{17, 3, 29, 4}, 0});
  EXPECT_EQ(table.Count(), 4);
  EXPECT_EQ(table.BaseHole().X, 1);
  EXPECT_EQ(table.BaseHole().Y, 2);
  const std::vector<double> codes{103, 104, 117, 129};
  for (int e = 1; e <= 4; ++e)
    EXPECT_EQ(table.Elements[static_cast<std::size_t>(e)].IcCode,
              codes[static_cast<std::size_t>(e - 1)]);
}

// Places far outside the field or not numbers at all neither crash the
// search nor make a travel that is not a number.
TEST(BoardPlan, PlacesBeyondTheFieldGiveASoundPlan) {
  Board board{"odd", At(0, 0), {}};
  for (int p = 0; p < 30; ++p) board.Parts.push_back(At(p % 2 ? 1e300 : -1e300, p % 3 ? NAN : 5));
  board.Parts.push_back(At(INFINITY, 0));
  const BoardPlan plan = PlanBoard(board.BaseHole, board.Parts);
  ExpectSoundPlan(board, plan);
  EXPECT_TRUE(std::isfinite(plan.Travel));
  EXPECT_LE(PlanLowerBound(board.BaseHole, board.Parts), plan.Travel);
}

}  // namespace
}  // namespace pcb
