// Numbers read in the one form of the answers and the files, and written in
// fixed-width fields and in their shortest form.
#include "text/numbers.hpp"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace pcb {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

}  // namespace
std::optional<double> ParseReal(std::string_view token) {
  std::size_t at = 0;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
  const std::size_t whole_end = SkipDigits(token, at);
  const bool has_whole = whole_end > at;
  at = whole_end;
  if (at < token.size() && token[at] == '.') {
    const std::size_t fraction_end = SkipDigits(token, at + 1);
    if (fraction_end == at + 1) return std::nullopt;  // "5." or "."
    at = fraction_end;
  } else if (!has_whole) {
    return std::nullopt;
  }
  if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
    ++at;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
    const std::size_t exponent_end = SkipDigits(token, at);
    if (exponent_end == at) return std::nullopt;
    at = exponent_end;
  }
  if (at != token.size()) return std::nullopt;
  // The form is checked; strtod (in the C locale the programs run in) gives
  // the value.  Too small to represent is 0; too large is no number.
  const std::string text(token);
  const double value = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> ParseInteger(std::string_view token) {
  std::size_t at = 0;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
  if (SkipDigits(token, at) != token.size() || at == token.size()) return std::nullopt;
  std::string_view number = token;
  if (number.front() == '+') number.remove_prefix(1);
  long value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<int>(value);
}

namespace {

// The digits of |v| rounded to `decimals` decimals, halves away from zero on
// the value as it is held, without sign or point.
std::string RoundedDigits(double magnitude, int decimals) {
  // to_chars rounds the exact binary value correctly, an exact half to
  // even.  A double m * 2^-k (m odd, k > 0) has exactly k decimals, the
  // last of them 5: it lies halfway exactly when k is one more than the
  // decimals kept, and then it is rounded up here.
  int exponent = 0;
  const double mantissa = std::frexp(magnitude, &exponent);
  auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  int fraction_bits = 53 - exponent;
  while (bits != 0 && (bits & 1) == 0) {
    bits >>= 1;
    --fraction_bits;
  }
  const bool half = bits != 0 && fraction_bits == decimals + 1;
  // 309 digits before the point at most, and the decimals.
  char buffer[340];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                     std::chars_format::fixed, decimals + (half ? 1 : 0));
  std::string digits;
  for (const char* c = buffer; c != written.ptr; ++c)
    if (*c != '.') digits += *c;
  if (!half) return digits;
  digits.pop_back();  // the 5
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0)
    digits.insert(digits.begin(), '1');
  else
    ++digits[i - 1];
  return digits;
}

}  // namespace

std::string FormatFixed(double v, int width, int decimals, bool zero_fill) {
  if (std::isnan(v)) v = 0;
  if (std::isinf(v)) v = v < 0 ? -DBL_MAX : DBL_MAX;
  const bool negative = v < 0;
  if (decimals < 0) decimals = 0;
  if (decimals > 20) decimals = 20;
  const std::size_t kept = static_cast<std::size_t>(decimals);
  std::string number = RoundedDigits(std::fabs(v), decimals);
  if (kept > 0) {
    const std::size_t point_at = number.size() - kept;
    number = number.substr(0, point_at) + "." + number.substr(point_at);
  }
  if (negative) number.insert(number.begin(), '-');
  const std::size_t field = width < 0 ? 0 : static_cast<std::size_t>(width);
  if (number.size() < field) number.insert(0, field - number.size(), ' ');
  if (zero_fill)
    for (char& c : number)
      if (c == ' ') c = '0';
  return number;
}

std::string ShortestForm(double v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

double ToNanometre(double millimetres) {
  const double nanometres = std::round(millimetres * 1e6);
  // Beyond 2^53 nanometres a double holds no fraction of a millimetre's
  // millionth anyway.
  return std::fabs(nanometres) < 0x1p53 ? nanometres / 1e6 : millimetres;
}

std::string ShownLength(double millimetres) { return ShortestForm(ToNanometre(millimetres)); }

}  // namespace pcb
