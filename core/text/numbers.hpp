// Numbers read and written: the one form in which every answer and every
// file gives a number, and the fixed-width and shortest forms of the output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pcb {

// Parses a real number written with a point: [+-]?(digits[.digits]|.digits)
// with an optional exponent [eE][+-]?digits; the value must be finite.
std::optional<double> ParseReal(std::string_view token);
// Parses a whole number [+-]?digits within -32768..32767.
std::optional<int> ParseInteger(std::string_view token);

// v rounded to `decimals` decimals, halves away from zero on the value as it
// is held, right-aligned in `width` columns; "-" when v is negative, also
// when it rounds to 0; with zero fill the blanks become "0" and a sign stays
// inside the zeros.  A wider number widens the field.  Infinite values are
// written as the largest finite value of their sign, NaN as 0.
std::string FormatFixed(double v, int width, int decimals, bool zero_fill);

// A number as it reads back unchanged: the shortest form ("260", "12.7",
// "-0", "1e+300").
std::string ShortestForm(double v);

// The same value kept to the nanometre, the resolution of the CAD tools.
double ToNanometre(double millimetres);
// A computed length as a message shows it: to the nanometre, so that the
// binary noise of a sum does not show ("34.29", not "34.290000000000006").
std::string ShownLength(double millimetres);

}  // namespace pcb
