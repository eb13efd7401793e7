// Outside text made harmless for a terminal or a file of ours, cut to its
// width; the Russian plural of a count.
#include "text/shown_text.hpp"

#include <unictype.h>

#include "text/columns.hpp"
#include "text/utf8.hpp"

namespace pcb {

namespace {

// Calls take(piece, columns) for each character of `utf8` in turn, as it is
// shown, until take returns false.
template <class Take>
void EachShown(std::string_view utf8, char stand_in, Take take) {
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Character character = Utf8At(utf8, at);
    const bool as_is = character.Code && IsShownAsIs(*character.Code);
    const std::string_view piece =
        as_is ? utf8.substr(at, character.Length) : std::string_view(&stand_in, 1);
    if (!take(piece, as_is ? CharacterColumns(*character.Code) : 1)) return;
    at += character.Length;
  }
}

}  // namespace

bool IsShownAsIs(char32_t c) {
  return !uc_is_general_category(c, UC_CONTROL) && !uc_is_property_bidi_control(c) &&
         !uc_is_general_category(c, UC_LINE_SEPARATOR) &&
         !uc_is_general_category(c, UC_PARAGRAPH_SEPARATOR) && !uc_is_property_not_a_character(c);
}

std::string Harmless(std::string_view utf8, char stand_in) {
  std::string shown;
  EachShown(utf8, stand_in, [&](std::string_view piece, std::size_t) {
    shown += piece;
    return true;
  });
  return shown;
}

std::string Shown(std::string_view utf8, std::size_t columns) {
  std::string shown;
  std::size_t taken = 0;
  EachShown(utf8, '?', [&](std::string_view piece, std::size_t width) {
    if (width > columns - taken) {
      shown += "…";
      return false;
    }
    taken += width;
    shown += piece;
    return true;
  });
  return shown;
}

std::string_view CountWord(std::size_t n, std::string_view one, std::string_view few,
                           std::string_view many) {
  const std::size_t last = n % 10, tens = n % 100;
  if (last == 1 && tens != 11) return one;
  if (last >= 2 && last <= 4 && (tens < 12 || tens > 14)) return few;
  return many;
}

}  // namespace pcb
