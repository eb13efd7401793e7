// ASCII letter case as file formats compare names: A..Z and a..z only,
// every other byte (UTF-8, code page 866) as it is.
#include "text/ascii_case.hpp"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(AsciiCase, ChangesTheAsciiLettersAlone) {
  EXPECT_EQ(AsciiLower("PosX [MM] @Z`{"), "posx [mm] @z`{");
  EXPECT_EQ(AsciiUpper("posx [mm] @z`{"), "POSX [MM] @Z`{");
  // Not a letter of any locale: UTF-8 and code page 866 bytes stay.
  EXPECT_EQ(AsciiLower("Плата ÄÖ"), "Плата ÄÖ");
  EXPECT_EQ(AsciiUpper("плата äö"), "плата äö");
  EXPECT_EQ(AsciiLower("\x8F\xAB\xA0\xE2\xA0"), "\x8F\xAB\xA0\xE2\xA0");
  EXPECT_EQ(AsciiLower(std::string("A\0B", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace pcb
