// The route of the coordinate table: the greedy nearest-neighbour walk over
// Chebyshev distances from the origin of the field, and its console lines.
#pragma once

#include "job.hpp"

namespace pcb {

struct Route {
  RouteOrder Order{};      // positions 1..N: the elements in visiting order
  double PathLength = 0;   // of the planner that made the route
};

// The greedy walk from the origin of the field: the nearest element next,
// ties to the largest column total, then to the lowest number.  PathLength is
// the walk's length from the origin, the leg back not counted.  Pure.
Route PlanGreedyRoute(const PlacementJob& job);

// The heading and the line of positions 1..count of the order, four columns
// a number.
void PrintRouteOrder(const Route& route, int count, Console& console);

// PlanGreedyRoute, then PrintRouteOrder.
Route OptimizeRoute(const PlacementJob& job, Console& console);

// The table's travel over an order: from the base hole through elements
// Order[1..Count()] and back to the base hole, the sum of the Chebyshev
// distances of the legs, each leg and the sum in long double, added in route
// order.  A sum beyond the largest double is held at the largest double, so
// the result is never infinite or NaN.  A number outside 1..Count() in the
// order stands for the base hole.
double TableTravel(const PlacementJob& job, const RouteOrder& order);

// The Chebyshev distance between two entries of the job's element table, in
// long double: exact for the difference of any two doubles' magnitudes up to
// rounding, never infinite.  Infinite coordinates count as the largest
// double of their sign, NaN as 0.
long double LegLength(const Element& from, const Element& to);

// The travel sum as TableTravel gives it: held at the largest double.
double TravelValue(long double sum);

}  // namespace pcb
