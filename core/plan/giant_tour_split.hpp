// The starts of the board's search: walks through every part, each cut into
// the board's tours at the places that make the least travel.
#pragma once

#include <vector>

#include "plan/near_parts.hpp"
#include "plan/split_search.hpp"

namespace pcb {

// `walks` walks from the base hole, each stepping to the nearest part not
// yet visited (the lowest point among equals) from a first part of its own
// (the first walk's: the part nearest the base hole), each made shorter as a
// closed tour by 2-opt moves between near parts, and each cut into exactly
// `tours` tours of 1 to MaxElements consecutive parts of it with the least
// travel (a programme over the places of the cuts, exact for that walk).
// The `keep` shortest by SplitTravel, the shortest first (the earlier walk
// among equals).  Parts on one spot are walked one after the other, so that
// a pile of 20 far from the rest comes out a tour of its own.  Needs
// 20 (tours - 1) < n <= 20 tours; the walks run side by side on up to
// `threads` threads (0: as many as the machine has processors) and give
// the same splits on any number.
std::vector<SplitTours> GiantTourSplits(const BoardLegs& legs, const NearParts& near, int tours,
                                        int walks, int keep, int threads);

}  // namespace pcb
