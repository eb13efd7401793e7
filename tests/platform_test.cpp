/*
 * Checks the text and graphics layer against exact results: conversion between UTF-8 and one-byte
 * code page 866, a console of 80 columns that tracks its cursor, and a surface of 640 by 480
 * pixels. Text goes to the console in code page 866 and Output() hands it back as UTF-8, so
 * expectations are plain literals. A MemoryConsole gets its typed input when it is built and
 * carries the cursor and the place in that input from call to call, so the order of calls within a
 * test matters.
 */
#include "platform.hpp"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(Cp866, ConvertsBothWaysAndMarksWhatItCannotHold) {
  EXPECT_EQ(Utf8ToCp866("Длина X"), "\x84\xab\xa8\xad\xa0 X");
  EXPECT_EQ(Cp866ToUtf8("\x84\xab\xa8\xad\xa0 X"), "Длина X");
  // A character outside code page 866, and bytes that are not UTF-8.
  EXPECT_EQ(Utf8ToCp866("a€b"), "a?b");
  // Each bad byte gives its own question mark. The literal is split because \xfe followed directly
  // by b would be read as one longer hex escape.
  EXPECT_EQ(Utf8ToCp866("a\xff\xfe" "b"), "a??b");
  EXPECT_EQ(Utf8ToCp866("a\xd0"), "a?");  // cut in the middle of a character
  // All 256 codes, zero and the control characters included, must survive the round trip, so no
  // two of them may share a UTF-8 form.
  for (int code = 0; code < 256; ++code) {
    const std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(Utf8ToCp866(Cp866ToUtf8(byte)), byte) << code;
  }
}

TEST(Console, BreaksRowsAfterTheEightiethCharacter) {
  MemoryConsole console;
  console.Write(std::string(80, 'a'));  // fills the row: the cursor moves on
  console.EndLine();                    // and the line end leaves an empty row
  // One cell of the row is left: c takes it, d opens the next row, and after the line end e leaves
  // the cursor in column 1.
  console.Write(std::string(79, 'b'));
  console.Write("cd");
  console.Write("\ne");
  EXPECT_EQ(console.Output(), std::string(80, 'a') + "\n\n" +
                                  std::string(79, 'b') + "c\nd\ne");
  EXPECT_EQ(console.Column(), 1);
}

TEST(Console, CountsCyrillicCharactersAsOneColumnEach) {
  MemoryConsole console;
  // 40 Latin and 40 Cyrillic characters fill the row exactly. Counted in UTF-8 bytes the text
  // would be longer than 80 and break too early.
  console.Write(Cp(std::string(40, 'x') + "Длина пути длина пути длина пути длина п"));
  EXPECT_EQ(console.Column(), 0);
  EXPECT_EQ(console.Output(),
            std::string(40, 'x') + "Длина пути длина пути длина пути длина п\n");
}

TEST(Console, ReadsLinesAsTyped) {
  const std::string long_line(130, 'z');
  MemoryConsole console("one\r\n\n" + long_line + "\nДа€\nlast");
  EXPECT_EQ(console.ReadLine(), "one");
  EXPECT_EQ(console.ReadLine(), "");
  // The line is cut to 126 characters and its last four are dropped; the next read starts at the
  // following line, not at the rest of this one.
  EXPECT_EQ(console.ReadLine(), std::string(126, 'z'));
  EXPECT_EQ(console.ReadLine(), Cp("Да") + "?");
  // Input without a final line end still counts as a line; after it, every further read reports
  // the end.
  EXPECT_EQ(console.ReadLine(), "last");
  EXPECT_EQ(console.ReadLine(), std::nullopt);
  EXPECT_EQ(console.ReadLine(), std::nullopt);
}

TEST(Console, TypedInputMovesTheCursorToANewRowOnlyWhenEchoed) {
  for (const bool echoes : {false, true}) {
    MemoryConsole console("5\n", echoes);
    console.Write("prompt : ");
    console.ReadLine();
    // The prompt is 9 characters long, and without echo the cursor stays right behind it.
    EXPECT_EQ(console.Column(), echoes ? 0 : 9);
  }
}

TEST(Console, ClearScreenPutsTheCursorHome) {
  MemoryConsole console;
  console.Write("abc");
  console.ClearScreen();
  EXPECT_EQ(console.Column(), 0);
  EXPECT_EQ(console.Output(), "abc\f");
}

// Rounding down would turn -0.5 into -1 instead of 0. Values beyond the 16-bit range stop at its
// ends, and must be caught before the conversion, as casting 1e300 to int is undefined in C++.
TEST(ScreenPosition, TruncatesTowardZeroAndHoldsFarValues) {
  const struct {
    double value;
    int position;
  } cases[] = {{7.9, 7},          {-0.5, 0},         {-2.7, -2},
               {32767.9, 32767},  {1e300, 32767},    {-1e300, -32768},
               {-32768.5, -32768}, {123456.0, 32767}};
  for (const auto& c : cases) EXPECT_EQ(ScreenPosition(c.value), c.position) << c.value;
}

// Counts the pixels that are not 0, so anything drawn in colour 0 goes unnoticed.
int CountDrawn(const Surface& surface) {
  int drawn = 0;
  for (const auto pixel : surface.Pixels()) drawn += pixel != 0;
  return drawn;
}

TEST(Surface, DrawsLinesWithBothEndsAndClipsAtEveryEdge) {
  Surface surface;
  surface.Line(5, 3, 2, 3, 15);
  EXPECT_EQ(CountDrawn(surface), 4);
  EXPECT_EQ(surface.At(2, 3), 15);
  EXPECT_EQ(surface.At(5, 3), 15);
  surface.Clear();
  surface.Line(-32768, 479, 32767, 479, 15);  // the whole bottom row
  surface.Line(639, -100, 639, 1000, 15);     // the whole right column
  surface.Line(700, 10, 700, 20, 15);         // wholly outside
  surface.Line(10, -5, 20, -5, 15);
  // The row has 640 pixels and the column 480, with the corner (639, 479) in both: 1119. The two
  // lines outside add nothing.
  EXPECT_EQ(CountDrawn(surface), 640 + 480 - 1);
  EXPECT_EQ(surface.At(-1, 0), 0);
  EXPECT_EQ(surface.At(640, 479), 0);
}

TEST(Surface, DrawsRectangleOutlinesFromEitherCorner) {
  Surface a;
  Surface b;
  a.Rectangle(17, 464, 23, 454, 15);
  b.Rectangle(23, 454, 17, 464, 15);
  EXPECT_EQ(a.Pixels(), b.Pixels());
  // Columns 17 to 23 make 7 pixels at top and bottom, corners included; rows 454 to 464 make 11,
  // less the two corners 9 on each side: 32 in all.
  EXPECT_EQ(CountDrawn(a), 2 * 7 + 2 * 9);
  EXPECT_EQ(a.At(20, 459), 0);
  EXPECT_EQ(a.At(17, 459), 15);
}

TEST(Surface, TextSetsOnlyGlyphPixelsAndIsCutAtTheRightEdge) {
  const auto& glyph = FontGlyphs()[static_cast<unsigned char>('W')];
  Surface surface;
  surface.Set(0, 0, 3);
  surface.Text(636, 0, "WW", 15);  // the first cell is cut after 4 columns
  for (int row = 0; row < 8; ++row) {
    for (int bit = 0; bit < 4; ++bit) {
      // The highest bit of a glyph row is its leftmost pixel.
      const bool on = glyph[static_cast<std::size_t>(row)] & (0x80 >> bit);
      EXPECT_EQ(surface.At(636 + bit, row), on ? 15 : 0);
    }
  }
  EXPECT_EQ(surface.At(0, 0), 3);  // nothing wrapped round to the left edge
  surface.Text(-4, 100, "W", 15);  // and a cell crossing the left edge
  // The cell starts at column -4, so its bits 4 to 7 land in columns 0 to 3.
  for (int bit = 4; bit < 8; ++bit) {
    EXPECT_EQ(surface.At(bit - 4, 100), (glyph[0] & (0x80 >> bit)) ? 15 : 0);
  }
}

TEST(RecordingStarter, RecordsTheStarts) {
  RecordingStarter starter;
  starter.Start("rk.com");
  EXPECT_EQ(starter.starts, std::vector<std::string>{"rk.com"});
}

}  // namespace
}  // namespace pcb
