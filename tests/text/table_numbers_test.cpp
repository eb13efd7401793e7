// The numbers and lengths of a table's cells: a point or a decimal comma,
// a unit in the column's name or behind the value, a length converted to
// the nanometre, one too large for a double.
#include "text/table_numbers.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pcb {
namespace {

TEST(ReadNumber, TakesAPointOrWhereAskedADecimalComma) {
  const struct {
    const char* text;
    bool decimal_comma;
    std::optional<double> value;
  } cases[] = {
      {"12.7", false, 12.7}, {" -3.5 ", false, -3.5}, {".5", false, 0.5},   {"1e-3", false, 1e-3},
      {"12,7", false, {}},   {"12,7", true, 12.7},    {"-0,5", true, -0.5}, {"1.5", true, 1.5},
      {"1,5.0", true, {}},   {"1,2,3", true, {}},     {"", true, {}},       {"abc", false, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadNumber(c.text, c.decimal_comma), c.value) << c.text << " " << c.decimal_comma;
}

TEST(SplitUnit, FindsTheUnitInBracketsAtTheEndOfAColumnName) {
  const struct {
    const char* column;
    std::string name;
    std::optional<LengthUnit> unit;
  } cases[] = {
      {"Center-X(mil)", "Center-X", LengthUnit::Mil},
      {"X (mm)", "X", LengthUnit::Millimetre},
      {"PosY [in]", "PosY", LengthUnit::Inch},
      {" Ref X( MILS ) ", "Ref X", LengthUnit::Mil},
      {"Rot(deg)", "Rot(deg)", {}},
      {"X)", "X)", {}},
      {"PosX", "PosX", {}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    const NameAndUnit split = SplitUnit(c.column);
    EXPECT_EQ(split.Name, c.name) << c.column;
    EXPECT_EQ(split.Unit, c.unit) << c.column;
  }
}

TEST(ReadLength, TakesItsOwnUnitOrTheColumnsAndKeepsTheNanometre) {
  const struct {
    const char* text;
    LengthUnit unit;
    bool decimal_comma;
    double millimetres;
    Length::Fault problem;
  } cases[] = {
      {"12.7", LengthUnit::Millimetre, false, 12.7, Length::None},
      {"1200", LengthUnit::Mil, false, 30.48, Length::None},
      {"1200 mil", LengthUnit::Millimetre, false, 30.48, Length::None},
      {"0.1in", LengthUnit::Millimetre, false, 2.54, Length::None},
      {"2 Inches", LengthUnit::Mil, false, 50.8, Length::None},
      {"5mm", LengthUnit::Inch, false, 5, Length::None},
      {"2e3mm", LengthUnit::Inch, false, 2000, Length::None},
      {"1,5 mm", LengthUnit::Mil, true, 1.5, Length::None},
      {"1 cm", LengthUnit::Millimetre, false, 0, Length::NotANumber},
      {"mm", LengthUnit::Millimetre, false, 0, Length::NotANumber},
      {"1e", LengthUnit::Millimetre, false, 0, Length::NotANumber},
      {"1e308 in", LengthUnit::Millimetre, false, 0, Length::TooLarge},
  };
  for (const auto& c : cases) {
    const Length length = ReadLength(c.text, c.unit, c.decimal_comma);
    EXPECT_EQ(length.Millimetres, c.millimetres) << c.text;
    EXPECT_EQ(length.Problem, c.problem) << c.text;
  }
}

}  // namespace
}  // namespace pcb
