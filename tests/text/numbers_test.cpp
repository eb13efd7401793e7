// Numbers written and read: fixed-width numbers against the exact decimal
// expansion of the double they are given, the numbers that answers take.
#include "text/numbers.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

namespace pcb {
namespace {

// The reference: |v|'s exact expansion (a double has at most 1074
// decimals), rounded to `decimals` with halves away from zero.
std::string ExactlyRounded(double v, int decimals) {
  static char exact[1500];
  std::snprintf(exact, sizeof exact, "%.1100f", std::fabs(v));
  const std::string digits(exact);
  const std::size_t point = digits.find('.');
  const auto kept = static_cast<std::size_t>(decimals);
  std::string number = digits.substr(0, point) + digits.substr(point + 1, kept);
  if (digits[point + 1 + kept] >= '5') {
    std::size_t i = number.size();
    while (i > 0 && number[i - 1] == '9') number[--i] = '0';
    if (i == 0)
      number.insert(number.begin(), '1');
    else
      ++number[i - 1];
  }
  if (kept > 0) number.insert(number.end() - kept, '.');
  return v < 0 ? std::string("-").append(number) : number;
}

TEST(FormatFixed, GivesTheDigitsOfTheExactValue) {
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<int> scale(-30, 30);
  std::vector<double> values = {
      0,       -0.0,    0.5,      1.5,          2.5,     0.125,    0.375, 1.005, 9.995,
      0.05,    0.25,    1e-300,   DBL_TRUE_MIN, DBL_MAX, -DBL_MAX, 1e22,  1e23,  4503599627370495.5,
      0x1p-21, 0x3p-22, -0x3p-22, 123456.789,   2.675};
  for (int i = 0; i < 1500; ++i) {
    const double mantissa = std::uniform_real_distribution<double>(-1000, 1000)(random);
    values.push_back(std::ldexp(std::round(mantissa * 64) / 64, scale(random)));
    values.push_back(mantissa * std::pow(10.0, scale(random) / 3));
  }
  for (const double v : values)
    for (int decimals = 0; decimals <= 20; ++decimals)
      ASSERT_EQ(FormatFixed(v, 0, decimals, false), ExactlyRounded(v, decimals))
          << std::hexfloat << v << " to " << decimals;
}

TEST(FormatFixed, RoundsExactHalvesAwayFromZero) {
  const struct {
    double v;
    int decimals;
    const char* text;
  } cases[] = {
      {0.5, 0, "1"},    {1.5, 0, "2"},       {2.5, 0, "3"},
      {-2.5, 0, "-3"},  {0.125, 2, "0.13"},  {0x3p-21, 20, "0.00000143051147460938"},
      {-0.0, 1, "0.0"}, {-1e-9, 2, "-0.00"}, {4503599627370495.5, 0, "4503599627370496"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.v, 0, c.decimals, false), c.text) << c.v;
}

TEST(FormatFixed, RoundsTheHeldValueToItsDecimals) {
  const struct {
    double v;
    int width;
    int decimals;
    const char* text;
  } cases[] = {
      {0.6, 2, 2, "0.60"},   {12.5, 3, 3, "12.500"},  {2.5, 2, 2, "2.50"},
      {0.125, 2, 2, "0.13"}, {0.375, 2, 2, "0.38"},   {-0.125, 2, 2, "-0.13"},
      {1.005, 2, 2, "1.00"},  // held just below 1.005
      {9.995, 2, 2, "9.99"}, {9.9951, 2, 2, "10.00"}, {-0.001, 2, 2, "-0.00"},
      {999, 2, 2, "999.00"}, {50, 8, 3, "  50.000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFixed(c.v, c.width, c.decimals, false), c.text) << c.v;
}

TEST(ParseReal, TakesPointNumbersOnly) {
  const struct {
    const char* token;
    std::optional<double> value;
  } cases[] = {
      {"12.5", 12.5}, {"-0.5", -0.5}, {"+3", 3},   {".25", 0.25}, {"1e2", 100}, {"2.5E-1", 0.25},
      {"007", 7},     {"1e-400", 0},  {"5.", {}},  {".", {}},     {"abc", {}},  {"1,5", {}},
      {"--5", {}},    {"1e", {}},     {"1e+", {}}, {"1e999", {}}, {"0x10", {}}, {"inf", {}},
      {"nan", {}},    {"12a", {}},    {"+", {}},   {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseReal(c.token), c.value) << c.token;
}

TEST(ParseInteger, TakesSixteenBitWholeNumbers) {
  const struct {
    const char* token;
    std::optional<int> value;
  } cases[] = {
      {"0", 0},
      {"+5", 5},
      {"-32768", -32768},
      {"32767", 32767},
      {"32768", {}},
      {"-32769", {}},
      {"99999999999999999999", {}},
      {"1.0", {}},
      {"1e1", {}},
      {"x", {}},
      {"-", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.token), c.value) << c.token;
}

}  // namespace
}  // namespace pcb
