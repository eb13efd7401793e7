// The completion table: Held and Karp's dynamic programme over sets of
// elements, in floats, with what rounding can have added taken off.
#include "route_bound.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace pcb {

namespace {

// Lanes of the programme's rows: the elements, rounded up to whole vectors.
constexpr int Lanes = 24;

// The largest float not above v (v >= 0 and below the largest float).
float Down(long double v) {
  float f = static_cast<float>(v);
  if (f > v) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}

// The entry of the paths from element j + 1 through `set` in a table of
// `count` elements: plane j, at the place of the set without bit j.
inline std::size_t Entry(int count, int j, std::uint32_t set) {
  const std::uint32_t low = set & ((std::uint32_t{1} << j) - 1);
  const std::uint32_t high = (set >> (j + 1)) << j;
  return (static_cast<std::size_t>(j) << (count - 1)) + (low | high);
}

// The programme proper, over the sets in increasing order, so that the
// entries of every smaller set are there when they are needed.  On x86-64
// it is compiled twice, for AVX2 and for the base instruction set, and the
// processor's best is taken when the program starts: the results are the
// same, as every lane rounds the same way.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void Fill(const float (&column)[MaxElements][Lanes], const float (&home)[Lanes], int count,
          float* table) {
  const std::uint32_t sets = std::uint32_t{1} << count;
  for (std::uint32_t set = 0; set < sets; ++set) {
    alignas(32) float least[Lanes];
    if (set == 0)
      std::copy(home, home + Lanes, least);
    else
      std::fill(least, least + Lanes, std::numeric_limits<float>::infinity());
    for (std::uint32_t rest = set; rest != 0; rest &= rest - 1) {
      const int e = std::countr_zero(rest);
      const float after = table[Entry(count, e, set & ~(std::uint32_t{1} << e))];
      const float* legs_into = column[e];
      for (int j = 0; j < Lanes; ++j) {
        const float sum = legs_into[j] + after;
        least[j] = sum < least[j] ? sum : least[j];
      }
    }
    for (std::uint32_t out = ~set & (sets - 1); out != 0; out &= out - 1) {
      const int j = std::countr_zero(out);
      table[Entry(count, j, set)] = least[j];
    }
  }
}

// Scaled legs below 2^100: no sum of 21 of them comes near the largest float.
constexpr int LargestExponent = 100;

}  // namespace

// The programme runs in floats, rounded to nearest, over the legs rounded
// downwards.  An addition errs by at most half a unit in the last place of
// its sum (none when the sum is subnormal), so an entry, a least sum of at
// most 21 legs, is at most (1 + 2^-24)^21 times the least exact sum over the
// legs; Rest takes it down by 2^-18, more than that.  When every leg is a
// float and a whole multiple of a power of two 2^g, and 21 of the longest are
// below 2^(g+24), every sum of legs is a float: no addition rounds and the
// entries are the exact least sums, taken as they are.
CompletionBound::CompletionBound(const LegTable& legs, int count) : count_(count) {
  if (count_ < 1) return;
  long double largest = 0;
  for (int i = 0; i <= count_; ++i)
    for (int j = 0; j <= count_; ++j) largest = std::max(largest, legs[i][j]);
  if (largest >= std::ldexp(1.0L, LargestExponent))
    shift_ = std::ilogb(largest) - (LargestExponent - 1);
  // column[e][j]: the leg from element j+1 to element e+1; lanes past the
  // count are never stored.
  alignas(32) float column[MaxElements][Lanes] = {};
  float home[Lanes] = {};
  bool floats = true;
  int finest = std::numeric_limits<int>::max();
  float longest = 0;
  const auto scaled = [&](long double leg) {
    const long double exact = std::ldexp(leg, -shift_);
    const float f = Down(exact);
    floats = floats && f == exact;
    if (f > 0) {
      int exponent = 0;
      const float fraction = std::frexp(f, &exponent);
      const auto digits = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
      finest = std::min(finest, exponent - 24 + std::countr_zero(digits));
      longest = std::max(longest, f);
    }
    return f;
  };
  for (int e = 0; e < count_; ++e) {
    home[e] = scaled(legs[static_cast<std::size_t>(e + 1)][0]);
    for (int j = 0; j < count_; ++j)
      column[e][j] = scaled(legs[static_cast<std::size_t>(j + 1)][static_cast<std::size_t>(e + 1)]);
  }
  exact_ = floats && (longest == 0 || 21.0L * longest < std::ldexp(1.0L, finest + 24));
  const std::size_t plane = std::size_t{1} << (count_ - 1);
  table_ = std::make_unique_for_overwrite<float[]>(plane * static_cast<std::size_t>(count_));
  Fill(column, home, count_, table_.get());
}

}  // namespace pcb
