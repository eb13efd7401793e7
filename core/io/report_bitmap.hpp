// The report: the route screen as a 640 x 480 black-on-white 1-bit BMP.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/graphics_screen.hpp"
#include "model/job.hpp"
#include "text/cp866.hpp"
#include "text/expected.hpp"

namespace pcb {

inline constexpr std::size_t ReportHeaderSize = 62;
inline constexpr std::size_t ReportSize = ReportHeaderSize + 480 * 80;

using ReportBytes = std::array<std::uint8_t, ReportSize>;

// The bytes of the report file for the pixels of the screen: bottom row
// first, the leftmost pixel in the high bit, 0 for a drawn pixel.
ReportBytes EncodeReportBitmap(const GraphicsScreen& screen);

// Writes the bytes to the file, replacing an old one only once the new one is
// complete (ReplaceFile); the system's reason when it cannot.
Expected<void> WriteReportFile(const std::string& file_name, const ReportBytes& bytes);

}  // namespace pcb
