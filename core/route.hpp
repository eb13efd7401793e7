// The route of the coordinate table: a greedy nearest-neighbour walk over
// Chebyshev distances from the origin of the field.
#pragma once

#include "job.hpp"

namespace pcb {

struct Route {
  RouteOrder Order{};      // positions 1..N: the elements in visiting order
  double PathLength = 0;   // from the origin through every element
};

// Plans the route of elements 1..N of the job and writes the heading and the
// visiting order on the console.
Route OptimizeRoute(const PlacementJob& job, Console& console);

}  // namespace pcb
