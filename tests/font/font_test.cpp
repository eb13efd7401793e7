// The 8 x 8 font of the graphics screen, pcb::FontGlyphs(), against the
// console font it is generated from (read again through font/psf.hpp).

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "font/font_glyphs.hpp"
#include "font/psf.hpp"

namespace {

using Glyph = std::array<std::uint8_t, 8>;

const pcb::font::PsfFont& Font() {
  static const pcb::font::PsfFont font = pcb::font::ParsePsf(pcb::font::SourcePsf());
  return font;
}

std::optional<Glyph> PsfGlyph(char32_t code_point) {
  const auto index = Font().GlyphOf(code_point);
  if (!index) return std::nullopt;
  const auto rows = Font().Glyph(*index);
  Glyph g{};
  for (std::size_t r = 0; r < 8; ++r) g[r] = rows[r];
  return g;
}

Glyph Replacement() {
  if (auto g = PsfGlyph(0xFFFD)) return *g;
  return *PsfGlyph(U'?');
}

const Glyph& Table(unsigned code) { return pcb::FontGlyphs()[code]; }

int PixelCount(const Glyph& g) {
  int n = 0;
  for (std::uint8_t row : g) n += __builtin_popcount(row);
  return n;
}

bool Blank(const Glyph& g) { return PixelCount(g) == 0; }

std::string Name(unsigned code) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", code);
  return buffer;
}

// The Cyrillic letters of code page 866 and their code points, written out
// here rather than taken from a converter.
struct Letter {
  unsigned code;
  char32_t code_point;
};
std::vector<Letter> CyrillicLetters() {
  std::vector<Letter> letters;
  for (unsigned i = 0; i < 32; ++i) letters.push_back({0x80 + i, 0x0410 + i});
  for (unsigned i = 0; i < 16; ++i) letters.push_back({0xA0 + i, 0x0430 + i});
  for (unsigned i = 0; i < 16; ++i) letters.push_back({0xE0 + i, 0x0440 + i});
  letters.push_back({0xF0, 0x0401});  // Ё
  letters.push_back({0xF1, 0x0451});  // ё
  return letters;
}

TEST(FontSource, IsAnEightByEightPsfWithUnicodeTable) {
  const auto& font = Font();
  EXPECT_EQ(font.width, 8);
  EXPECT_EQ(font.height, 8);
  EXPECT_GE(font.glyph_count, 256u);
  EXPECT_TRUE(font.has_unicode_table);
  EXPECT_GT(font.glyph_of.size(), 256u);
}

TEST(FontGlyphs, LatinAAndCyrillicDeAreDrawnAndDiffer) {
  EXPECT_FALSE(Blank(Table(0x41)));  // A
  EXPECT_FALSE(Blank(Table(0x84)));  // Д
  EXPECT_NE(Table(0x41), Table(0x84));
}

TEST(FontGlyphs, BlanksAreEmpty) {
  EXPECT_TRUE(Blank(Table(0x00)));  // NUL
  EXPECT_TRUE(Blank(Table(0x20)));  // space
  EXPECT_TRUE(Blank(Table(0xFF)));  // no-break space
}

TEST(FontGlyphs, PrintableAsciiIsTheFontsGlyphForTheSameCodePoint) {
  for (unsigned code = 0x21; code <= 0x7E; ++code) {
    const auto expected = PsfGlyph(code);
    ASSERT_TRUE(expected) << Name(code);
    EXPECT_EQ(Table(code), *expected) << Name(code);
    EXPECT_FALSE(Blank(Table(code))) << Name(code);
  }
}

TEST(FontGlyphs, EveryCyrillicLetterHasItsOwnGlyph) {
  for (const Letter& l : CyrillicLetters()) {
    const auto expected = PsfGlyph(l.code_point);
    ASSERT_TRUE(expected) << Name(l.code);
    EXPECT_EQ(Table(l.code), *expected) << Name(l.code);
    EXPECT_FALSE(Blank(Table(l.code))) << Name(l.code);
    EXPECT_NE(Table(l.code), Replacement()) << Name(l.code);
  }
}

TEST(FontGlyphs, CyrillicCapitalsAreAllDifferent) {
  std::set<Glyph> capitals;
  for (unsigned code = 0x80; code <= 0x9F; ++code) capitals.insert(Table(code));
  EXPECT_EQ(capitals.size(), 32u);
  std::set<Glyph> small;
  for (const Letter& l : CyrillicLetters()) {
    if (l.code >= 0xA0 && l.code <= 0xEF) small.insert(Table(l.code));
  }
  EXPECT_EQ(small.size(), 32u);
}

// The capitals have the shapes of capitals: ink at the top (rows 0 and 1)
// and on the baseline (row 6), and below it (row 7) only Д, Ф, Ц and Щ,
// whose strokes go down.  (CyrSlav-VGA8 of the same package fails this: its Г, П
// and Ф are box-drawing and pi shapes.)
TEST(FontGlyphs, CyrillicCapitalsHaveCapitalShapes) {
  for (unsigned code = 0x80; code <= 0x9F; ++code) {
    const Glyph& g = Table(code);
    EXPECT_NE(g[0] | g[1], 0) << Name(code);
    EXPECT_NE(g[6], 0) << Name(code);
    const bool descends = code == 0x84 || code == 0x94 || code == 0x96 || code == 0x99;
    if (!descends) {
      EXPECT_EQ(g[7], 0) << Name(code);
    }
  }
}

// Code page 866 has 48 distinct shade, block and box-drawing characters
// (single and double lines) at 0xB0..0xDF.
TEST(FontGlyphs, BoxDrawingsAreAllDifferent) {
  std::set<Glyph> boxes;
  for (unsigned code = 0xB0; code <= 0xDF; ++code) boxes.insert(Table(code));
  EXPECT_EQ(boxes.size(), 48u);
}

TEST(FontGlyphs, RowZeroIsTheTopAndTheHighBitTheLeft) {
  // '_' lies on the bottom rows, '^' on the top rows.
  const Glyph& underscore = Table('_');
  EXPECT_EQ(underscore[0], 0);
  EXPECT_NE(underscore[6] | underscore[7], 0);
  const Glyph& caret = Table('^');
  EXPECT_NE(caret[0] | caret[1], 0);
  EXPECT_EQ(caret[7], 0);
  // 'L' has its stem on the left: more pixels in the high than the low nibble.
  int left = 0;
  int right = 0;
  for (std::uint8_t row : Table('L')) {
    left += __builtin_popcount(row & 0xF0);
    right += __builtin_popcount(row & 0x0F);
  }
  EXPECT_GT(left, right);
}

TEST(FontGlyphs, BoxDrawingComesFromTheFont) {
  EXPECT_EQ(Table(0xC4), *PsfGlyph(0x2500));  // ─
  EXPECT_EQ(Table(0xB3), *PsfGlyph(0x2502));  // │
  EXPECT_EQ(Table(0xDA), *PsfGlyph(0x250C));  // ┌
  EXPECT_EQ(Table(0xDB), *PsfGlyph(0x2588));  // █
  EXPECT_EQ(PixelCount(Table(0xDB)), 64);
}

TEST(FontGlyphs, TheReplacementIsTheFontsGlyphForReplacementOrQuestionMark) {
  const Glyph replacement = Replacement();
  EXPECT_FALSE(Blank(replacement));
  if (!PsfGlyph(0xFFFD)) {
    EXPECT_EQ(replacement, Table('?'));
  }
  // 0x10 (►, U+25BA, when the font lacks it) shows the replacement.
  if (!PsfGlyph(0x0010) && !PsfGlyph(0x25BA)) {
    EXPECT_EQ(Table(0x10), replacement);
  }
}

// The whole table against the font, with the code points from iconv.
TEST(FontGlyphs, EveryCodeIsTheFontsGlyphOrTheReplacement) {
  iconv_t cd = iconv_open("UTF-32LE", "CP866");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (unsigned code = 0x20; code <= 0xFF; ++code) {
    if (code == 0x7F) continue;  // a control code, handled separately
    char in_byte = static_cast<char>(code);
    char* in = &in_byte;
    std::size_t in_left = 1;
    unsigned char out[4] = {};
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t out_left = sizeof out;
    ASSERT_NE(iconv(cd, &in, &in_left, &out_ptr, &out_left), static_cast<std::size_t>(-1))
        << Name(code);
    const char32_t cp = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    const auto expected = PsfGlyph(cp);
    EXPECT_EQ(Table(code), expected ? *expected : Replacement()) << Name(code);
  }
  iconv_close(cd);
}

TEST(FontGlyphs, ControlCodesShowTheirPicturesOrTheReplacement) {
  // 0x18..0x1B: the arrows ↑ ↓ → ←, which the font has.
  EXPECT_EQ(Table(0x18), *PsfGlyph(0x2191));
  EXPECT_EQ(Table(0x19), *PsfGlyph(0x2193));
  EXPECT_EQ(Table(0x1A), *PsfGlyph(0x2192));
  EXPECT_EQ(Table(0x1B), *PsfGlyph(0x2190));
  // 0x01 ☺ (U+263A) is not in the font.
  if (!PsfGlyph(0x263A)) {
    EXPECT_EQ(Table(0x01), Replacement());
  }
  for (unsigned code = 0x01; code < 0x20; ++code) {
    EXPECT_FALSE(Blank(Table(code))) << Name(code);
  }
}

}  // namespace
