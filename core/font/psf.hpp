// Reading of PC Screen Font files (PSF1 and PSF2), the format of the Linux
// console fonts.  The build reads the console font with it and generates the
// glyph table of pcb::FontGlyphs() (font_glyphs.hpp) from it; the tests read
// the same font again through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace pcb::font {

class PsfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PsfFont {
  int version = 0;  // 1 for PSF1, 2 for PSF2
  int width = 0;    // pixels per glyph row
  int height = 0;   // rows per glyph
  int bytes_per_row = 0;
  std::size_t glyph_count = 0;
  // The glyphs one after the other, each height rows of bytes_per_row bytes,
  // row 0 at the top, the leftmost pixel of a row in the high bit of its
  // first byte.
  std::vector<std::uint8_t> bitmaps;
  bool has_unicode_table = false;
  // From the Unicode table: the glyph of every single code point listed.
  // Sequences of several code points are left out.  When a code point is
  // listed for more than one glyph, the first glyph keeps it.
  std::map<char32_t, std::size_t> glyph_of;

  // The glyph that the Unicode table gives for the code point, if any.
  std::optional<std::size_t> GlyphOf(char32_t code_point) const;
  // The bytes of glyph `index` (height * bytes_per_row of them).
  std::span<const std::uint8_t> Glyph(std::size_t index) const;
};

// Parses a whole, uncompressed PSF1 or PSF2 file.  Throws PsfError with a
// description when the data is not a well-formed PSF font.
PsfFont ParsePsf(std::span<const std::uint8_t> file);

// The uncompressed bytes of the console font that pcb::FontGlyphs() was
// generated from, embedded by the build (generated font_source.cpp).
std::span<const std::uint8_t> SourcePsf();

}  // namespace pcb::font
