// One search of ruin and recreate under simulated annealing over a group of
// a board's tours, within a budget of work units.
#pragma once

#include <cstdint>
#include <vector>

#include "plan/board_plan.hpp"
#include "plan/near_parts.hpp"

namespace pcb {

// The tours of a split or of a group of its tours: each the points (as
// BoardLegs numbers them, 1..n the parts) in visiting sequence, from the
// base hole and back to it.
using SplitTours = std::vector<std::vector<int>>;

// The travel of the tours along the legs, in their sequences: the search's
// own measure (the plan's is each job's exact shortest order).
double SplitTravel(const BoardLegs& legs, const SplitTours& tours);

// What one search is given.
struct SearchSpan {
  // Work units: one for every place weighed for a part put back, and one
  // for every leg measured again; a round takes some hundreds.
  long Budget = 0;
  // The annealing's temperature at the start and at the end (falling
  // geometrically with the work done), in millimetres of travel.
  double StartHeat = 0;
  double EndHeat = 0;
  std::uint64_t Seed = 0;
};

// The best tours the search finds from `start`: the same number of tours,
// each of at most MaxElements points, every point of the start in exactly
// one, and by SplitTravel never longer than the start.  Each round takes a
// few strings of consecutive points out of tours near a random point (about
// ten points) and puts them back one by one where they add the least travel
// among the tours with room, passing over a place now and then; the result
// is kept under the annealing's rule.  Pure: the same tours, lists, span
// give the same result.  A tour may be empty in the start and the result.
SplitTours SearchSplit(const BoardLegs& legs, const NearParts& near, const SplitTours& start,
                       const SearchSpan& span);

}  // namespace pcb
