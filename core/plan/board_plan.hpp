// The plan of a whole board: its parts split into the fewest jobs of at most
// 20 elements, with the least table travel that the search finds.
#pragma once

#include <cstdint>
#include <vector>

#include "model/job.hpp"

namespace pcb {

// One job of a board's plan.
struct BoardJob {
  // Indices into the board's parts, in the order the table visits them.
  std::vector<int> Parts;
  // The TableTravel of that order: from the base hole through the parts and
  // back.
  double Travel = 0;
};

struct BoardPlan {
  std::vector<BoardJob> Jobs;
  double Travel = 0;  // the jobs' travels added up, in job order
};

// The most parts that one plan takes (--plan): 100 jobs, which the whole
// run plans and writes in seconds.  A board with more is refused at once.
inline constexpr int MaxPlanParts = 2000;

// The number of jobs a board of `parts` parts takes: ceil(parts / 20), the
// fewest that hold them all.
int PlanJobCount(int parts);

// A job's element table: the base hole, then the job's parts in ascending
// order of their indices (the order of the board's file) as elements
// 1..Count(), each copied whole.  A job is written and replayed as this
// table; PlanShortestRoute of it visits the parts in BoardJob::Parts' order.
PlacementJob PlanJobTable(const Element& base_hole, const std::vector<Element>& parts,
                          const BoardJob& job);

// The split of the parts (only their X and Y are read) into PlanJobCount
// jobs of at most 20, every part in exactly one, found by a search for the
// least total travel: a start cut from walks through the parts (or the
// plain split below, where that is shorter), then rounds of ruin and
// recreate under simulated annealing over groups of neighbouring jobs, side
// by side, whose work grows in proportion to the parts; the plan never
// travels more than the plain split.  Each job's order is its exact
// shortest: PlanShortestRoute of PlanJobTable, so a job file replayed with
// the shortest route gives the same order and travel.  A board of at most
// 20 parts is one job, PlanShortestRoute of the whole board.  Jobs are
// numbered by their first part in the file's order.  Pure and
// deterministic: the search's steps are counted in units of work, never
// timed, and its pieces run side by side give the same plan on any number
// of threads and any machine.
BoardPlan PlanBoard(const Element& base_hole, const std::vector<Element>& parts);

// How PlanBoard searches: Effort times the work of a plan (0: the start's
// jobs in their shortest orders), from the plan's seed changed by Seed (a
// benchmark's reference takes more work from several seeds), on up to
// Threads threads (0: as many as the machine has processors; the plan is
// the same on any number).
struct PlanSearch {
  double Effort = 1;
  std::uint64_t Seed = 0;
  int Threads = 0;
};

BoardPlan PlanBoard(const Element& base_hole, const std::vector<Element>& parts,
                    const PlanSearch& search);

// The split an operator makes by hand: the parts in the file's order cut
// every 20, each piece in the order of the greedy walk from the field's
// origin (PlanGreedyRoute, as a run without options plans it), each travel
// measured by TableTravel.
BoardPlan PlanPlainSplit(const Element& base_hole, const std::vector<Element>& parts);

// The legs between a board's places, as the search and the bound see them:
// point 0 the base hole, point i the part i - 1; each leg the Chebyshev
// distance of the two places in doubles, with a coordinate that is not a
// number taken as 0 and every coordinate held within 4e14 of 0, so that
// sums of many legs stay finite.  Holding places together never makes a leg
// longer, and the legs stay a metric.
class BoardLegs {
 public:
  // `tabled`: every leg worked out at once, for boards of up to 2000 parts;
  // else each when it is asked for (which is as fast where few are asked).
  BoardLegs(const Element& base_hole, const std::vector<Element>& parts, bool tabled = true);

  int Points() const { return static_cast<int>(x_.size()); }
  // The place of a point, held as the legs take it.
  double X(int point) const { return x_[static_cast<std::size_t>(point)]; }
  double Y(int point) const { return y_[static_cast<std::size_t>(point)]; }
  double operator()(int from, int to) const {
    const auto a = static_cast<std::size_t>(from), b = static_cast<std::size_t>(to);
    if (!table_.empty()) return table_[a * x_.size() + b];
    return Leg(a, b);
  }
  // The legs from `from` to every point, when they are tabled; else null.
  const double* Row(int from) const {
    return table_.empty() ? nullptr : table_.data() + static_cast<std::size_t>(from) * x_.size();
  }

 private:
  double Leg(std::size_t a, std::size_t b) const {
    const double dx = x_[a] > x_[b] ? x_[a] - x_[b] : x_[b] - x_[a];
    const double dy = y_[a] > y_[b] ? y_[a] - y_[b] : y_[b] - y_[a];
    return dx > dy ? dx : dy;
  }

  std::vector<double> x_, y_;
  // Every leg worked out once, for boards of up to 2000 parts (32 MB).
  std::vector<double> table_;
};

}  // namespace pcb
