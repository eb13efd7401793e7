// The report's bytes, the fixed BMP header and the screen's pixels a bit
// each, and the report file written as one.
#include "io/report_bitmap.hpp"

#include "io/file_replace.hpp"
#include "io/graphics_screen.hpp"

namespace pcb {

namespace {

constexpr std::array<std::uint8_t, ReportHeaderSize> Header = {
    // File header: "BM", file size 38462, reserved, pixel data at 62.
    0x42, 0x4D, 0x3E, 0x96, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0x00,
    // Information header: 40 bytes, 640 x 480, 1 plane, 1 bit, no
    // compression, 38400 bytes of pixels, 3780 pixels per metre.
    0x28, 0x00, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0xE0, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x96, 0x00, 0x00, 0xC4, 0x0E, 0x00, 0x00, 0xC4, 0x0E, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // Colour table: 0 black, 1 white.
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00};

}  // namespace

ReportBytes EncodeReportBitmap(const GraphicsScreen& screen) {
  ReportBytes bytes{};
  std::copy(Header.begin(), Header.end(), bytes.begin());
  std::size_t at = ReportHeaderSize;
  for (int y = ScreenHeight - 1; y >= 0; --y) {
    for (int x = 0; x < ScreenWidth; x += 8) {
      unsigned v = 0;
      for (int bit = 0; bit < 8; ++bit)
        v = (v << 1) | (screen.ReadPixel(x + bit, y) != 0 ? 1U : 0U);
      bytes[at++] = static_cast<std::uint8_t>(255 - v);
    }
  }
  return bytes;
}

Expected<void> WriteReportFile(const std::string& file_name, const ReportBytes& bytes) {
  return ReplaceFile(file_name,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace pcb
