// The one wrapping rule: lines broken at blanks within their columns, the
// leading blanks kept, the lines after the first indented, runs of blanks
// made one, a word too long cut or broken.
#include "text/wrapped_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pcb {
namespace {

TEST(Wrapped, BreaksAtBlanksWithinTheWidth) {
  const struct {
    const char* line;
    std::size_t width, indent;
    LongWords long_words;
    const char* wrapped;
  } cases[] = {
      {"", 10, 0, LongWords::Cut, "\n"},
      {"   ", 10, 0, LongWords::Cut, "   \n"},
      {"aaa bbb", 7, 2, LongWords::Cut, "aaa bbb\n"},  // exactly the width
      {"aaa bbb ccc", 7, 2, LongWords::Cut, "aaa bbb\n  ccc\n"},
      {"a   b    c", 80, 0, LongWords::Cut, "a b c\n"},
      {"a b ", 80, 0, LongWords::Cut, "a b\n"},
      {"  a b c", 5, 4, LongWords::Cut, "  a b\n    c\n"},
      {"abcdefghij", 5, 0, LongWords::Cut, "abcd…\n"},
      {"x abcdefghij y", 6, 1, LongWords::Cut, "x\n abcd…\n y\n"},
      {"abcdefghij", 4, 0, LongWords::Broken, "abcd\nefgh\nij\n"},
      {"x abcdefghij y", 6, 1, LongWords::Broken, "x\n abcde\n fghij\n y\n"},
      {"Плата №1 Плата №2", 10, 2, LongWords::Cut, "Плата №1\n  Плата №2\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Wrapped(c.line, c.width, c.indent, c.long_words), c.wrapped)
        << c.line << " / " << c.width;
}

}  // namespace
}  // namespace pcb
