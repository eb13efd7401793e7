// Text from outside as the programs show it, and the words that go with a
// count: the one rule for each, wherever a message, a summary or a picture
// shows a designator, a file name or an argument.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace pcb {

// How much of a text from outside a message shows: a designator, a cell, a
// name read from a file.
inline constexpr std::size_t ShownCharacters = 40;
// A path or an argument that a message shows whole (or nearly so).
inline constexpr std::size_t ShownArgument = 60;
inline constexpr std::size_t ShownWhole = std::numeric_limits<std::size_t>::max();

// `utf8` as it may be shown on a terminal or in a text of the programs: on
// one line, control characters and bytes that are not UTF-8 as "?", and
// after `characters` characters the rest as "…".  The result is UTF-8.
std::string Shown(std::string_view utf8, std::size_t characters = ShownCharacters);

// The Russian word for a count of things: `one` for 1, 21, 31 … (not 11),
// `few` for 2 to 4, 22 to 24 … (not 12 to 14), `many` otherwise:
// "1 деталь", "3 детали", "11 деталей".
std::string_view CountWord(std::size_t n, std::string_view one, std::string_view few,
                           std::string_view many);

}  // namespace pcb
