// The completion table of the shortest route: for every element and set of
// elements, a lower bound on the shortest path from it through them home.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "job.hpp"

namespace pcb {

// Leg lengths between the points 0..Count() of a job, 0 the base hole.
using LegTable = std::array<std::array<long double, MaxElements + 1>, MaxElements + 1>;

// Held and Karp's table of the least path from an element through a set of
// elements to the base hole, in floats: each bound is at most the exact sum
// of the legs of every such path.  When the legs are whole multiples of a
// power of two and short enough for every sum to be a float (coordinates on
// a grid of halves within the field, for instance), the bounds are those
// least sums exactly.  The legs are scaled by a power of two first, so that
// no sum overflows.
// Built in about count * count * 2^count steps; holds count * 2^(count-1)
// floats (40 MiB at 20 elements).
class CompletionBound {
 public:
  // `legs` must be symmetric with non-negative, finite entries.
  CompletionBound(const LegTable& legs, int count);

  // The bound for the paths from element `from` (1..count) through every
  // element of `set` (bit e-1 for element e, without `from`) to the base
  // hole.
  long double Rest(int from, std::uint32_t set) const {
    long double rest = table_[Index(from, set)];
    if (!exact_) rest *= 1 - 0x1p-18L;
    return std::ldexp(rest, shift_);
  }

  // Whether the entries are the least sums exactly.
  bool Exact() const { return exact_; }

 private:
  std::size_t Index(int from, std::uint32_t set) const {
    const unsigned bit = static_cast<unsigned>(from - 1);
    const std::uint32_t low = set & ((std::uint32_t{1} << bit) - 1);
    const std::uint32_t high = (set >> (bit + 1)) << bit;
    return (static_cast<std::size_t>(bit) << (count_ - 1)) + (low | high);
  }

  int count_;
  int shift_ = 0;
  bool exact_ = true;
  std::unique_ptr<float[]> table_;
};

}  // namespace pcb
