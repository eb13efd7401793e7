// The search over a whole board's split: rounds of searches over groups of
// neighbouring tours, side by side, with a budget that grows with the board.
#pragma once

#include <cstdint>
#include <vector>

#include "plan/near_parts.hpp"
#include "plan/split_search.hpp"

namespace pcb {

// The shortest tours (by SplitTravel) found from the starts (at least one,
// the shortest first), never longer than the first: the same number of
// tours, each of at most MaxElements parts, every part in exactly one.  A
// board of up to 30 tours is searched whole by eight searches with seeds of
// their own, each from a start (the starts in turn), and the shortest
// result is taken.  A larger one is searched from the first start
// in 24 rounds; in each, its tours are cut into groups of about 12 that lie
// together (TourGroups, the cuts elsewhere each round) and each group is
// searched by a search of its own, which returns its shortest tours.  The
// searches run side by side on up to `threads` threads (0: as many as the
// machine has processors).  A search (SearchSplit) gets work in proportion
// to its parts and to `effort` (1 for a plan; 0: the first start as it is),
// and temperatures that fall from the first start's travel per part to
// 1/200 of it (over the rounds, each round its stretch).  Pure and
// deterministic: the same board, starts, effort and seed give the same
// tours on any number of threads.
SplitTours SearchBoard(const BoardLegs& legs, const NearParts& near,
                       const std::vector<SplitTours>& starts, double effort, std::uint64_t seed,
                       int threads);

}  // namespace pcb
