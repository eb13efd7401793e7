// Code page 866 and UTF-8, both ways.
#include "text/cp866.hpp"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(Cp866, ConvertsBothWaysAndMarksWhatItCannotHold) {
  EXPECT_EQ(Utf8ToCp866("Длина X"), "\x84\xab\xa8\xad\xa0 X");
  EXPECT_EQ(Cp866ToUtf8("\x84\xab\xa8\xad\xa0 X"), "Длина X");
  // A character outside code page 866, and bytes that are not UTF-8.
  EXPECT_EQ(Utf8ToCp866("a€b"), "a?b");
  EXPECT_EQ(Utf8ToCp866("a\xff\xfe"
                        "b"),
            "a??b");
  EXPECT_EQ(Utf8ToCp866("a\xd0"), "a?");  // cut in the middle of a character
  for (int code = 0; code < 256; ++code) {
    const std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(Utf8ToCp866(Cp866ToUtf8(byte)), byte) << code;
  }
}

}  // namespace
}  // namespace pcb
