// How closely a picture's places lie: the median of the distances from each
// place to the nearest other one, found with a k-d tree of the places.
#pragma once

#include <vector>

namespace pcb {

// A place of a picture, in the units of its caller.
struct PointXY {
  double X = 0, Y = 0;
};

// The median over the places (the element at half their count, from 0, of
// the values in rising order) of each place's distance to the nearest place
// that is not on the same spot, the larger of |dX| and |dY|; infinite for a
// place with none, and for no places.  A place with a coordinate that is not
// finite is the neighbour of none and has none.  The time grows with the
// places about as n log n.
double MedianNearest(const std::vector<PointXY>& places);

}  // namespace pcb
