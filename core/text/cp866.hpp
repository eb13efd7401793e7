// Code page 866, in which every text inside the programs is held, and its
// conversion to and from the UTF-8 that terminals and files speak.
#pragma once

#include <string>
#include <string_view>

namespace pcb {

// Converts code page 866 bytes to UTF-8.
std::string Cp866ToUtf8(std::string_view cp866);

// Converts UTF-8 to code page 866.  A character that code page 866 cannot
// represent, and every byte that is not part of valid UTF-8, becomes "?".
std::string Utf8ToCp866(std::string_view utf8);

// Shorthand for literals: the program's texts are written in UTF-8 in the
// source and held in code page 866 at run time.
inline std::string Cp(std::string_view utf8) { return Utf8ToCp866(utf8); }

}  // namespace pcb
