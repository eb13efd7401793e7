// Numbers and lengths as the cells of a table from outside give them: a
// point or a decimal comma, and a unit in the column name or behind the value.
#pragma once

#include <optional>
#include <string_view>

namespace pcb {

// A number as a file gives it, written as the dialogue reads it (12.7, -3.5,
// .5, 1e-3); with `decimal_comma` a comma stands for the point (12,7).
std::optional<double> ReadNumber(std::string_view text, bool decimal_comma);

enum class LengthUnit { Millimetre, Mil, Inch };
// `v` of the unit in millimetres; infinite when that is beyond a double.
double Millimetres(double v, LengthUnit unit);

// A column name and the unit it may carry at its end, in brackets:
// "Center-X(mil)" is "Center-X" in mils, "X (mm)" is "X" in millimetres.
struct NameAndUnit {
  std::string_view Name;
  std::optional<LengthUnit> Unit;
};
NameAndUnit SplitUnit(std::string_view column_name);

// A length: a number with an optional unit behind it, "mm", "mil" or "mils",
// "in", "inch" or "inches" (any case, blanks between allowed); without one it
// is in `unit`.  In millimetres (to the nanometre when converted), or why it
// cannot be read.
struct Length {
  enum Fault { None, NotANumber, TooLarge };
  double Millimetres = 0;
  Fault Problem = None;
};
Length ReadLength(std::string_view text, LengthUnit unit, bool decimal_comma);

}  // namespace pcb
