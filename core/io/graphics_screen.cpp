#include "io/graphics_screen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "io/console.hpp"

namespace pcb {

int ScreenPosition(double value) {
  if (std::isnan(value)) return 0;
  const double held = std::clamp(std::trunc(value), -32768.0, 32767.0);
  return static_cast<int>(held);
}

std::uint8_t Surface::At(int x, int y) const {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return 0;
  return pixels_[static_cast<std::size_t>(y) * ScreenWidth + static_cast<std::size_t>(x)];
}

void Surface::Set(int x, int y, std::uint8_t colour) {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
  pixels_[static_cast<std::size_t>(y) * ScreenWidth + static_cast<std::size_t>(x)] = colour;
}

void Surface::Line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (y1 == y2) {  // horizontal: only the part on the surface is walked
    if (y1 < 0 || y1 >= ScreenHeight) return;
    const int from = std::max(std::min(x1, x2), 0);
    const int to = std::min(std::max(x1, x2), ScreenWidth - 1);
    for (int x = from; x <= to; ++x) Set(x, y1, colour);
    return;
  }
  if (x1 == x2) {
    if (x1 < 0 || x1 >= ScreenWidth) return;
    const int from = std::max(std::min(y1, y2), 0);
    const int to = std::min(std::max(y1, y2), ScreenHeight - 1);
    for (int y = from; y <= to; ++y) Set(x1, y, colour);
    return;
  }
  // Any other line: Bresenham over the whole length (positions are held
  // within the 16-bit range, so the walk is bounded).
  const long dx = std::labs(static_cast<long>(x2) - x1);
  const long dy = -std::labs(static_cast<long>(y2) - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  long error = dx + dy;
  int x = x1;
  int y = y1;
  for (;;) {
    Set(x, y, colour);
    if (x == x2 && y == y2) break;
    const long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void Surface::Rectangle(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  Line(x1, y1, x2, y1, colour);
  Line(x1, y2, x2, y2, colour);
  Line(x1, y1, x1, y2, colour);
  Line(x2, y1, x2, y2, colour);
}

void Surface::Text(int x, int y, std::string_view cp866, std::uint8_t colour) {
  const auto& glyphs = FontGlyphs();
  long cell_x = x;
  for (const char c : cp866) {
    if (cell_x >= ScreenWidth) break;
    if (cell_x > -8) {
      const auto& glyph = glyphs[static_cast<unsigned char>(c)];
      for (int row = 0; row < 8; ++row) {
        for (int bit = 0; bit < 8; ++bit) {
          if (glyph[static_cast<std::size_t>(row)] & (0x80 >> bit))
            Set(static_cast<int>(cell_x) + bit, y + row, colour);
        }
      }
    }
    cell_x += 8;
  }
}

Expected<void> MemoryScreen::Open() {
  if (open_failure_ != 0) return Failure("screen failure " + std::to_string(open_failure_));
  ResetSurface();
  opened_ = true;
  return {};
}

void MemoryScreen::WaitForEnter(Console& console) { console.ReadLine(); }

}  // namespace pcb
