// The board search's random numbers and the few functions of them it needs,
// made of + - * / alone so that every machine and library gives the same.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace pcb {

// SplitMix64: the same numbers on every platform and library, so that the
// same board gives the same plan.
class SearchRandom {
 public:
  explicit SearchRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }
  // Uniform in 0..below - 1 (below >= 1).
  int Below(int below) {
    return static_cast<int>(((Next() >> 32) * static_cast<std::uint64_t>(below)) >> 32);
  }
  // Exponentially distributed with mean 1: -ln of a uniform number in (0, 1].
  double Exponential();

 private:
  std::uint64_t state_;
};

// The natural logarithm of a positive finite x, to a few units of the last
// place, in basic arithmetic only (the library's may differ in the last bit
// between processors, and a plan must not).
inline double SearchLog(double x) {
  int exponent = 0;
  double m = std::frexp(x, &exponent);  // exact: x = m 2^exponent, m in [0.5, 1)
  if (m < 0.70710678118654752) m *= 2, --exponent;
  // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172.
  const double s = (m - 1) / (m + 1), s2 = s * s;
  double sum = 0;
  for (const double term : {1 / 23.0, 1 / 21.0, 1 / 19.0, 1 / 17.0, 1 / 15.0, 1 / 13.0, 1 / 11.0,
                            1 / 9.0, 1 / 7.0, 1 / 5.0, 1 / 3.0})
    sum = (sum + term) * s2;
  return 2 * s * (1 + sum) + exponent * 0.69314718055994531;
}

// e^x for |x| up to a few hundred, in basic arithmetic only.
inline double SearchExp(double x) {
  const double ln2 = 0.69314718055994531;
  const double k = std::nearbyint(x / ln2);
  const double r = x - k * ln2;  // |r| <= 0.35
  // Horner's rule over r^i / i!, i = 0..17.
  double sum = 0;
  for (int i = 17; i >= 1; --i) sum = (sum + 1) * r / i;
  return std::ldexp(sum + 1, static_cast<int>(k));
}

inline double SearchRandom::Exponential() { return -SearchLog(1 - Unit()); }

}  // namespace pcb
