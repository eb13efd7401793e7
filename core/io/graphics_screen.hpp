// The 640 x 480 pixel surface with its drawing operations, the graphics
// screen the route is drawn on, and an in-memory screen for tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "font/font_glyphs.hpp"
#include "io/console.hpp"
#include "text/expected.hpp"

namespace pcb {

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

// Converts a computed position to a pixel position.  The value is truncated
// toward zero; values beyond the 16-bit range are held at its ends, which lie
// far outside the screen, so that no value wraps around onto the screen.
int ScreenPosition(double value);

// The 640 x 480 pixels and the drawing operations, clipped at every edge.
class Surface {
 public:
  Surface() { Clear(); }
  void Clear() { pixels_.fill(0); }
  std::uint8_t At(int x, int y) const;  // 0 outside the surface
  void Set(int x, int y, std::uint8_t colour);
  // A solid line including both end points.
  void Line(int x1, int y1, int x2, int y2, std::uint8_t colour);
  // The outline of the rectangle with the two corners, in either order.
  void Rectangle(int x1, int y1, int x2, int y2, std::uint8_t colour);
  // Code page 866 text in 8 x 8 cells; the first cell's top-left pixel at
  // (x, y).  Only the glyphs' foreground pixels are set.
  void Text(int x, int y, std::string_view cp866, std::uint8_t colour);
  const std::array<std::uint8_t, ScreenWidth * ScreenHeight>& Pixels() const { return pixels_; }

 private:
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> pixels_;
};

class GraphicsScreen {
 public:
  virtual ~GraphicsScreen() = default;

  // Opens the screen with every pixel in colour 0, or says why it cannot
  // (UTF-8, short enough to stand behind "Graphics error:" in one console
  // row).
  virtual Expected<void> Open() = 0;
  // Waits until the operator presses Enter; end of input counts as Enter.
  virtual void WaitForEnter(Console& console) = 0;
  virtual void Close() = 0;

  int BottomRow() const { return ScreenHeight - 1; }
  int HighestColour() const { return 15; }

  void Line(int x1, int y1, int x2, int y2) {
    surface_.Line(x1, y1, x2, y2, DrawColour());
    Changed();
  }
  void Rectangle(int x1, int y1, int x2, int y2) {
    surface_.Rectangle(x1, y1, x2, y2, DrawColour());
    Changed();
  }
  void Pixel(int x, int y, int colour) {
    surface_.Set(x, y, static_cast<std::uint8_t>(colour & 0xFF));
    Changed();
  }
  void Text(int x, int y, std::string_view cp866) {
    surface_.Text(x, y, cp866, DrawColour());
    Changed();
  }
  int ReadPixel(int x, int y) const { return surface_.At(x, y); }
  const Surface& Pixels() const { return surface_; }

 protected:
  std::uint8_t DrawColour() const { return static_cast<std::uint8_t>(HighestColour()); }
  virtual void Changed() {}
  void ResetSurface() { surface_.Clear(); }

 private:
  Surface surface_;
};

// A screen in memory: opens unless told to fail (`open_failure` not 0:
// "screen failure N"), waits on the console.
class MemoryScreen final : public GraphicsScreen {
 public:
  explicit MemoryScreen(int open_failure = 0) : open_failure_(open_failure) {}
  Expected<void> Open() override;
  void WaitForEnter(Console& console) override;
  void Close() override { closed_ = true; }
  bool WasOpened() const { return opened_; }
  bool WasClosed() const { return closed_; }

 private:
  int open_failure_;
  bool opened_ = false;
  bool closed_ = false;
};

}  // namespace pcb
