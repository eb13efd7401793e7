// The search over a whole board's split: rounds of searches over groups of
// neighbouring tours, side by side, with a budget that grows with the board.
#pragma once

#include <cstdint>

#include "plan/near_parts.hpp"
#include "plan/split_search.hpp"

namespace pcb {

// The shortest tours (by SplitTravel) found from `start`, never longer than
// it: the same number of tours, each of at most MaxElements parts, every
// part in exactly one.  The search goes in rounds.  A board of up to 30
// tours is searched whole in each round by four searches with seeds of
// their own, the shortest result taken; a larger one is cut into groups of
// about 12 neighbouring tours (TourGroups, the cuts elsewhere each round),
// each group searched by a search of its own.  The searches of a round run
// side by side on up to `threads` threads (0: as many as the machine has
// processors).  Each search (SearchSplit) gets work in proportion to its
// parts and to `effort` (1 for a plan), and temperatures that fall over
// the rounds from the start's travel per part to 1/200 of it.  Pure and
// deterministic: the same board, start, effort and seed give the same
// tours on any number of threads.
SplitTours SearchBoard(const BoardLegs& legs, const NearParts& near, const SplitTours& start,
                       double effort, std::uint64_t seed, int threads);

}  // namespace pcb
