// The start of the board's search: one walk through every part, cut into
// the board's tours at the places that make the least travel.
#pragma once

#include "plan/near_parts.hpp"
#include "plan/split_search.hpp"

namespace pcb {

// A walk from the base hole that steps to the nearest part not yet visited
// (the lowest point among equals), cut into exactly `tours` tours of 1 to
// MaxElements consecutive parts of it with the least SplitTravel: a
// shortest path over the places of the cuts, exact for that walk.  Parts on
// one spot are visited one after the other, so that piles far apart come
// out a tour each.  Needs 20 (tours - 1) < n <= 20 tours.
std::vector<SplitTours> GiantTourSplits(const BoardLegs& legs, const NearParts& near, int tours, int keep);

}  // namespace pcb
