// Groups of a board's spots that every split must enter a whole number of
// times: heaps of parts apart from the rest, and their counts of entries.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "plan/plan_bound_units.hpp"

namespace pcb {

// The groups a spot belongs to at the most.
inline constexpr int GroupDepth = 3;
// The most jobs of a board whose groups are found.
inline constexpr int MostGroupTours = 20;

// A family of groups of spots, each holding more than `capacity` parts and
// not every spot: any two either apart or one inside the other.  A split
// into jobs of at most `capacity` parts has at least Needed(g) = the
// group's parts over the capacity, rounded up, jobs with parts in group g,
// and each enters it (comes to one of its spots from the base hole or a
// spot outside it) at least once.
//
// The groups are clusters of single linkage (the spots joined by legs no
// longer than some length), chosen deterministically where a cluster lies
// farthest from the rest for how spread it is, at most GroupDepth holding
// any spot, and only those whose parts fall short of filling their Needed
// jobs by a quarter of a job or more.  None on boards of more than
// MostGroupTours jobs: there the prices alone, with all the work, have been
// found to do better.
class SpotGroups {
 public:
  SpotGroups(const BoundLegs& legs, int capacity, int tours);

  int Groups() const { return static_cast<int>(needed_.size()); }
  int Needed(int g) const { return needed_[static_cast<std::size_t>(g)]; }
  // The groups that hold spot s (1..), the smallest first, -1 past them.
  const std::array<int, GroupDepth>& Of(int s) const { return of_[static_cast<std::size_t>(s)]; }
  // Whether group g holds point p (0 for the base hole, which none holds).
  bool Holds(int g, int p) const {
    const int at = rank_[static_cast<std::size_t>(p)];
    return at >= begin_[static_cast<std::size_t>(g)] && at < end_[static_cast<std::size_t>(g)];
  }

 private:
  std::vector<int> needed_;
  std::vector<int> begin_, end_;  // each group's spots: a run of ranks
  std::vector<int> rank_;         // by point: its place in the order of the tree's leaves
  std::vector<std::array<int, GroupDepth>> of_;
};

}  // namespace pcb
