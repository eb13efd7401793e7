// The pixel surface: positions from computed values, lines, rectangles and
// text, clipped at every edge.
#include "io/graphics_screen.hpp"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(ScreenPosition, TruncatesTowardZeroAndHoldsFarValues) {
  const struct {
    double value;
    int position;
  } cases[] = {{7.9, 7},       {-0.5, 0},        {-2.7, -2},         {32767.9, 32767},
               {1e300, 32767}, {-1e300, -32768}, {-32768.5, -32768}, {123456.0, 32767}};
  for (const auto& c : cases) EXPECT_EQ(ScreenPosition(c.value), c.position) << c.value;
}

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
      const bool on = glyph[static_cast<std::size_t>(row)] & (0x80 >> bit);
      EXPECT_EQ(surface.At(636 + bit, row), on ? 15 : 0);
    }
  }
  EXPECT_EQ(surface.At(0, 0), 3);  // nothing wrapped round to the left edge
  surface.Text(-4, 100, "W", 15);  // and a cell crossing the left edge
  for (int bit = 4; bit < 8; ++bit) {
    EXPECT_EQ(surface.At(bit - 4, 100), (glyph[0] & (0x80 >> bit)) ? 15 : 0);
  }
}

}  // namespace
}  // namespace pcb
