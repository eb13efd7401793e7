// The shortest route by Held and Karp's programme over (set of elements,
// last element) in the travel's own long double arithmetic: exact for any job.
#pragma once

#include "route_bound.hpp"
#include "route_order.hpp"

namespace pcb {

// The order of least TableTravel over the elements 1..count with leg lengths
// `legs` (point 0 the base hole), ties to the lexicographically smallest
// sequence, as PlanShortestRoute defines it, for any legs.  Rounding to
// nearest is monotone, so the least long double sum of the paths through a
// set that end at an element is had from the least sums of the smaller set
// (the programme forward gives the least travel); and from each element and
// set of elements left, the largest sum so far that can still end within the
// least travel is had from those of the smaller sets (the programme backward,
// which the walk from the base hole then follows, the lowest element that
// can still end within it at every step).  Some 3 * count^2 * 2^count steps,
// about a second at 20 elements; holds two layers of the programme by set
// size and a byte for every element and set.
RouteOrder ProgrammeShortestRoute(const LegTable& legs, int count);

// The same order where the legs' units are exact (LegsExact and SumsExact:
// every travel is the travel of its exact sum of units), found with whole
// units instead: backward over the layers of sets for the least units from
// each element and set left, then the walk from the base hole.  About a
// tenth of a second at 20 elements; the same memory.
RouteOrder ProgrammeShortestRoute(const UnitLegs& units, int count);

}  // namespace pcb
