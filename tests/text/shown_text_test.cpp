// Outside text as the programs show it: every class of character that could
// break a terminal, a sheet or a picture shown as "?", widths in columns.
#include "text/shown_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/columns.hpp"
#include "text/utf8.hpp"
#include "text/wrapped_text.hpp"

namespace pcb {
namespace {

// One of each class that is not shown as it is, inside a designator.
const struct {
  const char* what;
  std::string text;
  std::string shown;
} Hostile[] = {
    {"C0: escape", "U\x1b[2J1", "U?[2J1"},
    {"C0: line end, tab, NUL",
     std::string("U\n\t\0"
                 "1",
                 5),
     "U???1"},
    {"DEL",
     "U\x7f"
     "1",
     "U?1"},
    {"C1: control sequence introducer",
     "U\xc2\x9b"
     "2J1",
     "U?2J1"},
    {"C1: next line",
     "U\xc2\x85"
     "1",
     "U?1"},
    {"bidi: right-to-left override",
     "U\xe2\x80\xae"
     "1",
     "U?1"},
    {"bidi: Arabic letter mark",
     "U\xd8\x9c"
     "1",
     "U?1"},
    {"bidi: left-to-right mark",
     "U\xe2\x80\x8e"
     "1",
     "U?1"},
    {"bidi: pop directional isolate",
     "U\xe2\x81\xa9"
     "1",
     "U?1"},
    {"line separator",
     "U\xe2\x80\xa8"
     "1",
     "U?1"},
    {"paragraph separator",
     "U\xe2\x80\xa9"
     "1",
     "U?1"},
    {"noncharacter U+FFFE",
     "U\xef\xbf\xbe"
     "1",
     "U?1"},
    {"noncharacter U+FDD0",
     "U\xef\xb7\x90"
     "1",
     "U?1"},
    {"noncharacter U+10FFFF",
     "U\xf4\x8f\xbf\xbf"
     "1",
     "U?1"},
    {"not UTF-8: lone bytes", "b\xff\xfe", "b??"},
    {"not UTF-8: a cut character", "U\xd0", "U?"},
    {"not UTF-8: a surrogate", "U\xed\xa0\x80", "U???"},
    {"not UTF-8: an overlong slash", "U\xc0\xaf", "U??"},
};

TEST(Shown, ShowsEveryHarmfulCharacterAsAQuestionMark) {
  for (const auto& c : Hostile) {
    EXPECT_EQ(Shown(c.text, ShownWhole), c.shown) << c.what;
    std::string underlined = c.shown;
    for (char& ch : underlined)
      if (ch == '?') ch = '_';
    EXPECT_EQ(Harmless(c.text, '_'), underlined) << c.what;
    EXPECT_TRUE(IsUtf8(Shown(c.text))) << c.what;
  }
}

TEST(Shown, KeepsOrdinaryTextAsItIs) {
  for (const std::string text :
       {"R12", "C7.3", "микросхема", "電阻", "e\xcc\x81", "10k 1%", "Ω µ °", "\xef\xbb\xbfU1"})
    EXPECT_EQ(Shown(text, ShownWhole), text);
}

TEST(Columns, CountsWhatATerminalShows) {
  const struct {
    std::string text;
    std::size_t columns;
  } cases[] = {
      {"", 0},
      {"R1", 2},
      {"резистор", 8},
      {"電阻器", 6},
      {"e\xcc\x81", 1},     // e and a combining acute
      {"\xe2\x80\x8b", 0},  // zero-width space
      {"b\xff\xfe", 3},     // each byte that is not UTF-8 shown as one "?"
      {"U\x1b", 2},
      {"U\xc2\x9b", 2},
      {"\xef\xbc\xa1", 2},  // fullwidth A
  };
  for (const auto& c : cases) EXPECT_EQ(Columns(c.text), c.columns) << c.text;
}

TEST(Shown, CutsAtItsColumns) {
  const struct {
    std::string text;
    std::size_t columns;
    std::string shown;
  } cases[] = {
      {"R1234", 5, "R1234"},
      {"R12345", 5, "R1234…"},
      {"電阻器", 6, "電阻器"},
      {"電阻器", 5, "電阻…"},  // the third would end past the fifth column
      {"電阻器", 4, "電阻…"},
      {"abcde\xcc\x81"
       "f",
       5, "abcde\xcc\x81…"},  // the accent stays with its letter
      {"ab\x1b\x1b\x1b", 4, "ab??…"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.text, c.columns), c.shown) << c.text;
}

TEST(Wrapped, MeasuresLinesInColumns) {
  // Designators of two wide characters and a digit, five columns each:
  // three to a line of 20 columns with the blanks between them.
  std::string line = "  ";
  for (int i = 1; i <= 7; ++i) line += " 電阻" + std::to_string(i);
  EXPECT_EQ(Wrapped(line, 20, 4),
            "   電阻1 電阻2 電阻3\n"
            "    電阻4 電阻5\n"
            "    電阻6 電阻7\n");
  // A word too wide for any line is cut within it.
  EXPECT_EQ(Wrapped("Плата: 電阻器電阻器電阻器", 16, 4), "Плата:\n    電阻器電阻…\n");
  // Or broken over lines of its own, nothing of it lost, an accent kept
  // with its letter.
  EXPECT_EQ(Wrapped("Плата: 電阻器電阻器電阻器 U1", 16, 4, LongWords::Broken),
            "Плата:\n    電阻器電阻器\n    電阻器 U1\n");
  EXPECT_EQ(Wrapped("abcde\xcc\x81"
                    "fgh",
                    6, 0, LongWords::Broken),
            "abcde\xcc\x81"
            "f\ngh\n");
}

}  // namespace
}  // namespace pcb
