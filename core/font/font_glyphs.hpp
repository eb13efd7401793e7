// The 8 x 8 glyphs of the console font in which the graphics screen writes
// its text, one per code page 866 code, generated from a console font.
#pragma once

#include <array>
#include <cstdint>

namespace pcb {

// The glyphs of the 8 x 8 console font, indexed by code page 866 code; row 0
// is the top row, the leftmost pixel in the high bit.
const std::array<std::array<std::uint8_t, 8>, 256>& FontGlyphs();

}  // namespace pcb
