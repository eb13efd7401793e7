// For every part of a board its nearest other parts: the neighbourhoods the
// board's search draws on, built once for the whole board and shared.
#pragma once

#include <span>
#include <vector>

#include "plan/board_plan.hpp"

namespace pcb {

class NearParts {
 public:
  // Points as `legs` numbers them (1..n the parts; the base hole, point 0,
  // is no one's neighbour): for each part the `count` nearest other parts
  // (all of them where there are fewer), the nearest first, ties to the
  // lower point.  O(n^2) legs, worked out on up to `threads` threads (0: as
  // many as the machine has processors); the lists do not depend on how.
  NearParts(const BoardLegs& legs, int count, int threads);

  // The list of a part (1..n); empty for the base hole.
  std::span<const int> Of(int point) const {
    const auto p = static_cast<std::size_t>(point);
    return {near_.data() + first_[p], near_.data() + first_[p + 1]};
  }

 private:
  std::vector<int> near_;
  std::vector<std::size_t> first_;  // where each point's list begins; one past the last at the end
};

}  // namespace pcb
