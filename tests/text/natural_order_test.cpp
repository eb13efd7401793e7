// The natural order of designators: numbers by their values, the copies of
// a panel after their designator, and an order that sorting can rely on.
#include "text/natural_order.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pcb {
namespace {

TEST(NaturalLess, PutsNumbersInTheOrderOfTheirValues) {
  std::vector<std::string> designators = {"U10",   "U9.10", "U2",   "R1", "U9.2", "U1",
                                          "U010",  "C3",    "U10a", "U",  "U9.1", "R10",
                                          "R1-R4", "U9",    "",     "10", "9"};
  std::sort(designators.begin(), designators.end(), NaturalLess);
  EXPECT_EQ(designators,
            (std::vector<std::string>{"", "9", "10", "C3", "R1", "R1-R4", "R10", "U", "U1", "U2",
                                      "U9", "U9.1", "U9.2", "U9.10", "U10", "U10a", "U010"}));
}

// A strict weak order: never both ways, never a text before itself.
TEST(NaturalLess, IsAStrictOrder) {
  const std::vector<std::string> texts = {"U1", "U01", "U1.1", "U1a", "Ua", "U", "1", "a1", "A1"};
  for (const std::string& a : texts) {
    EXPECT_FALSE(NaturalLess(a, a)) << a;
    for (const std::string& b : texts)
      if (a != b) {
        EXPECT_NE(NaturalLess(a, b), NaturalLess(b, a)) << a << " " << b;
      }
  }
}

}  // namespace
}  // namespace pcb
