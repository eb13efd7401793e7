// The search over a whole board's split: rounds of searches over groups of
// neighbouring tours, side by side, with a budget that grows with the board.
#pragma once

#include <cstdint>

#include "plan/near_parts.hpp"
#include "plan/split_search.hpp"

namespace pcb {

// The shortest tours (by SplitTravel) found from `start`, never longer than
// it: the same number of tours, each of at most MaxElements parts, every
// part in exactly one.  The search goes in rounds; in each, the tours are
// grouped by the direction of their middle from the base hole (each round
// with the groups' borders elsewhere), and every group is searched
// (SearchSplit) by a task of its own, a small board's one group by a few
// tasks with seeds of their own (the best kept), all side by side.  The
// work grows in proportion to the parts and to `effort` (1 for a plan);
// the temperatures fall over the rounds from a few times the parts' mean
// distance to their nearest neighbour.  Pure and deterministic: the same
// board, start, effort and seed give the same tours, whatever the threads.
SplitTours SearchBoard(const BoardLegs& legs, const NearParts& near,
                       const std::vector<SplitTours>& starts, double effort, std::uint64_t seed);

}  // namespace pcb
