// Text from outside as the programs show it, and the words that go with a
// count: the one rule for each, wherever a message, a summary, a sheet, a
// picture or a file name shows a designator, a file name or an argument.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace pcb {

// How much of a text from outside a message shows, in terminal columns (a
// character of ordinary text takes one): a designator, a cell, a name read
// from a file.
inline constexpr std::size_t ShownCharacters = 40;
// A path or an argument that a message shows whole (or nearly so).
inline constexpr std::size_t ShownArgument = 60;
inline constexpr std::size_t ShownWhole = std::numeric_limits<std::size_t>::max();

// True for a character that a terminal, a text file and an XML picture show
// as it is.  False for a control character (C0, DEL, C1: U+0000 to U+001F,
// U+007F to U+009F), a bidirectional control (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), the line and the paragraph
// separator (U+2028, U+2029) and a noncharacter (U+FDD0 to U+FDEF and the
// last two of every plane, U+FFFE, U+FFFF, U+1FFFE …).
bool IsShownAsIs(char32_t c);

// `utf8` with each character that is not shown as it is, and each byte that
// is not UTF-8, as `stand_in`; nothing else changed.  The result is UTF-8
// when `stand_in` is ASCII.
std::string Harmless(std::string_view utf8, char stand_in = '?');

// `utf8` as it may be shown on a terminal or in a text of the programs: as
// Harmless makes it, so on one line; when it takes more than `columns`
// terminal columns (Columns), its longest start within `columns`, then
// "…" (a combining character stays with the one before it).  The result is
// UTF-8.
std::string Shown(std::string_view utf8, std::size_t columns = ShownCharacters);

// The Russian word for a count of things: `one` for 1, 21, 31 … (not 11),
// `few` for 2 to 4, 22 to 24 … (not 12 to 14), `many` otherwise:
// "1 деталь", "3 детали", "11 деталей".
std::string_view CountWord(std::size_t n, std::string_view one, std::string_view few,
                           std::string_view many);

}  // namespace pcb
