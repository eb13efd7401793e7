// The shortest route of the coordinate table: the order of least travel from
// the base hole through every element and back, proven least by search.
#pragma once

#include <cstdint>
#include <string>

#include "route.hpp"

namespace pcb {

// The order of least TableTravel over every order of elements 1..Count(), as
// TableTravel computes it (each leg in long double, added in route order,
// the sum held at the largest double); among orders of equal travel the
// lexicographically smallest sequence of element numbers.  Order[0] is 0 and
// PathLength is the TableTravel of the order.  Pure; the same job always
// gives the same order.
Route PlanShortestRoute(const PlacementJob& job);

// PlanShortestRoute with a given amount of work on bounds from spanning
// trees (a unit about the time of one such bound) before the search makes
// the completion table (CompletionBound) and takes its bounds from there; at
// 0 it makes the table at once.  The result is the same for any amount.
Route PlanShortestRoute(const PlacementJob& job, std::int64_t tree_work);

// The amount PlanShortestRoute gives for a job of `count` elements: in
// proportion to the size of the completion table, so that only a job whose
// tree bounds would take longer than the table pays for the table.
std::int64_t ShortestRouteTreeWork(int count);

// The console line that compares the greedy walk's travel with the shortest
// one (both as TableTravel gives them), in code page 866: the greedy travel
// in six columns and how much shorter the shortest route is, in per cent
// with one decimal; 0 % when the greedy travel is 0.
std::string RouteComparisonLine(double greedy_travel, double shortest_travel);

}  // namespace pcb
