// The control program as data: its numeric fields, rounded halves away
// from zero, and its lines held to 255 characters.
#include "model/control_program.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace pcb {
namespace {

// The width is a minimum applied after rounding: 999.5 in 3 places gives 1000. Zeros go before the
// sign, so -10 in 5 places is 00-10. A negative value that rounds to zero keeps its minus, but
// -0.0 itself has none. 0.49999999999999994 must give 0; adding 0.5 and truncating would give 1,
// because the sum rounds up.
TEST(NumericField, RoundsHalvesAwayFromZeroWithTheSignOfTheValue) {
  const struct {
    double v;
    int width;
    bool zero_fill;
    const char* text;
  } cases[] = {
      {6.5, 1, false, "7"},
      {2.5, 1, false, "3"},
      {-2.5, 1, false, "-3"},
      {5, 3, true, "005"},
      {1234, 3, true, "1234"},
      {-0.2, 2, false, "-0"},
      {-0.0, 2, false, " 0"},
      {-10, 5, true, "00-10"},
      {123.5, 6, false, "   124"},
      {0, 6, false, "     0"},
      {0.5, 6, false, "     1"},
      {0.49999999999999994, 1, false, "0"},
      {1234567.5, 6, false, "1234568"},
      {12.5, 3, true, "013"},
      {1e20, 1, false, "100000000000000000000"},
      {9.5, 1, true, "10"},
      {-9.5, 3, true, "-10"},
      {999.5, 3, true, "1000"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumericField(c.v, c.width, c.zero_fill), c.text) << c.v;
}

// Infinities print as the largest finite double with their sign, and NaN prints as zero.
TEST(NumericField, GivesDigitsForEveryDouble) {
  const std::string largest = NumericField(DBL_MAX, 1, false);
  EXPECT_EQ(largest.size(), 309u);
  EXPECT_EQ(largest.substr(0, 10), "1797693134");
  EXPECT_EQ(NumericField(INFINITY, 1, false), largest);
  EXPECT_EQ(NumericField(-INFINITY, 1, false), "-" + largest);
  EXPECT_EQ(NumericField(NAN, 3, true), "000");
  EXPECT_EQ(NumericField(DBL_TRUE_MIN, 2, false), " 0");
}

// Of the seven letters after the 250, five fit; the later "ij" is dropped entirely.
TEST(ProgramLine, KeepsTheFirst255Characters) {
  ProgramLine line;
  line << std::string(250, 'a') << "bcdefgh"
       << "ij";
  EXPECT_EQ(line.Text(), std::string(250, 'a') + "bcdef");
  ControlProgram program;
  program.SetLineCount(22);
  EXPECT_EQ(program.LineCount(), 22);
  // Lines count from 0, so 21 is the last of 22.
  program.Line(21) << "last";
  EXPECT_EQ(program.Line(21).Text(), "last");
}

}  // namespace
}  // namespace pcb
