// The width of text in the columns of a terminal: a wide character (Chinese,
// Japanese, Korean) takes two, a combining one none.
#pragma once

#include <cstddef>
#include <string_view>

namespace pcb {

// The columns that the character takes on a terminal: 2 for a wide one, 0
// for a combining or other zero-width one, 1 otherwise.  For a character
// that is not shown as it is (IsShownAsIs) the column of its "?".
std::size_t CharacterColumns(char32_t c);

// The columns that the UTF-8 text takes as Shown shows it: the sum of its
// characters' columns, a byte that is not UTF-8 one column (its "?").
std::size_t Columns(std::string_view utf8);

}  // namespace pcb
