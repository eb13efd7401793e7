// The board's tours in groups of neighbouring tours for a round of its
// search: their middles cut in halves again and again.
#pragma once

#include <vector>

#include "plan/split_search.hpp"

namespace pcb {

// The indices of the tours in `groups` groups (1 or more; at most one per
// tour) of as near equal sizes as can be, each holding tours whose middles
// (the mean place of their parts; the base hole's for an empty tour) lie
// together: the middles, turned about the origin by an angle that the
// round gives, are cut across their wider spread at the place that divides
// the groups in two, and each half again.  Every tour is in exactly one
// group, in ascending order within it.  The same tours and round give the
// same groups.
std::vector<std::vector<int>> TourGroups(const BoardLegs& legs, const SplitTours& tours, int groups,
                                         int round);

}  // namespace pcb
