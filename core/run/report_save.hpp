// The end of a run's route screen: the report written, the completion
// message shown and the last Enter awaited, or the report's failure named.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "io/console.hpp"
#include "io/graphics_screen.hpp"

namespace pcb {

// Saves the screen as the report (WriteReportFile), draws the completion
// message, waits for Enter and closes the screen.  Returns the exit status
// of the run.  A report that cannot be written is named on the console, and
// on `failures` too unless it is null; the screen is then closed at once.
[[nodiscard]] int SaveReportBitmap(GraphicsScreen& screen, Console& console,
                                   const std::string& file_name, std::string_view message,
                                   std::ostream* failures = nullptr);

}  // namespace pcb
