// Letter case of the ASCII letters only, as file formats and column names
// compare it; every other byte, UTF-8 included, is kept as it is.
#pragma once

#include <string>
#include <string_view>

namespace pcb {

// `text` with A..Z as a..z.
std::string AsciiLower(std::string_view text);

// `text` with a..z as A..Z.
std::string AsciiUpper(std::string_view text);

}  // namespace pcb
