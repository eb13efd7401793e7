// The console's row of 80 columns and the line input's 126 characters:
// what every text for the console and every typed answer is measured by.
#pragma once

#include <cstddef>

namespace pcb {

inline constexpr int ConsoleColumns = 80;
inline constexpr std::size_t MaxInputLine = 126;

}  // namespace pcb
