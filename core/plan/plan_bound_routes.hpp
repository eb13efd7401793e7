// The route relaxation of a board's split: walks from the base hole with
// prices on the parts, whose best choice of K is a lower bound of every split.
#pragma once

#include <cstdint>
#include <vector>

#include "plan/plan_bound_units.hpp"

namespace pcb {

// A number of units that the exact legs of every split of the board's parts
// into `tours` >= 2 jobs of at most `capacity` parts (more than capacity *
// (tours - 1) parts, so that no job is empty; each job from the base hole
// through its parts and back) add up to at least, in units of legs.Unit():
// the best value of the relaxation below over the prices tried, and at
// least `least` (a bound known already).  `known` is some split, each job
// its spots in visiting order: its legs steer the prices' steps.  Prices
// are tried until about `work` steps of labels and far steps are spent:
// pure and deterministic, the same board and budget give the same number on
// every machine, however many threads share the work.
//
// The relaxation.  Give each part a price, the same for the parts of one
// spot (whole units).  A walk goes from the base hole through spots, taking
// some of each spot's parts at each visit, q = 1..capacity in all, and back;
// its reduced cost is its legs (BoundLegs::Leg, never above the exact ones)
// less the prices of the parts it takes.  Each job of a split travels at
// least as far as the walk through its spots in the order it first reaches
// them, taking there all its parts of the spot (the Chebyshev distance is a
// metric), and those walks take each part once; so the split's legs are at
// least the sum of all prices plus the reduced costs of its K walks.
// Hence, for a family of walks that holds those of every split, the sum of
// all prices plus the least total reduced cost of K walks of the family of
// 1..capacity parts each, n in all, is at most the legs of every split: the
// bound for these prices.
//
// The family ("ng-routes"): each spot has a memory, itself and its
// NeighbourhoodSize - 1 nearest spots.  A walk may not go on to a spot in
// its memory, which after each visit of k is what was in it and is in k's
// memory, and k; the walks of a split visit each spot once, so they are in
// the family.  The least reduced costs are found layer by layer over the
// parts taken, from labels (reduced cost so far, memory) at each spot.  A
// label of no more cost and no more memory than another stands for it, and
// the family is widened where the work would grow, which only lowers the
// least reduced costs, so that the bound holds: past LabelsPerSpot labels
// at a spot of a layer the last ones are merged into one of the least cost
// and the memory they share; and a step into k from a spot that is neither
// in k's memory nor has k in its own leaves k alone in the walk's memory
// (the least such step is found exactly, among the nearest spots beyond and
// then in a tree of boxes of the places, each bounded by its least label and
// distance).  The least total over the numbers of parts is a small
// programme over the jobs.  Every sum is of whole units in 64-bit integers,
// exact.
//
// Entries (SpotGroups, whose contract holds why): each group g of spots
// that every split enters at least Needed(g) times has a price mu >= 0,
// taken off every step into the group from the base hole or a spot outside
// it, and the bound adds mu * Needed(g); for the walks of a split the
// entries are at least as many, so the bound still holds.  The far steps'
// search lowers its bounds by the most a step into k is discounted, so that
// it stays exact.
//
// The prices start at a share of each spot's distance from the base hole
// and its legs to its nearest spots, and move by subgradient steps: each
// along the parts of its spot that the best walks miss (the spot's parts
// less those they take), by a step in proportion to how far the bound lies
// below the known split's legs, halved when ten steps in a row have not
// raised the bound.  Where there are groups, each that is the smallest of
// one of its spots starts at its least leg in, its spots' prices lower by a
// job's share of that, the groups' prices move along the entries the best
// walks fall short by, and the steps are smoothed (0.7 of the subgradient,
// 0.3 of the step before) and halved after twenty without a better bound.
std::int64_t RouteRelaxationBound(const BoundLegs& legs, int tours, int capacity,
                                  std::int64_t least, const std::vector<std::vector<int>>& known,
                                  long work);

// The size of a spot's memory (the spot and its nearest), and the labels
// that a spot keeps of each number of parts taken.
inline constexpr int NeighbourhoodSize = 8;
inline constexpr int LabelsPerSpot = 8;

}  // namespace pcb
