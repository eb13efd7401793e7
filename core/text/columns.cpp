// Terminal columns of characters and texts, by the widths of the Unicode
// character database as libunistring holds them.
#include "text/columns.hpp"

#include <uniwidth.h>

#include "text/shown_text.hpp"
#include "text/utf8.hpp"

namespace pcb {

std::size_t CharacterColumns(char32_t c) {
  if (!IsShownAsIs(c)) return 1;
  // "UTF-8": characters of ambiguous width are narrow, as a terminal that
  // is not set up for East Asian text shows them.
  const int width = uc_width(c, "UTF-8");
  return width < 0 ? 1 : static_cast<std::size_t>(width);
}

std::size_t Columns(std::string_view utf8) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Character character = Utf8At(utf8, at);
    columns += character.Code ? CharacterColumns(*character.Code) : 1;
    at += character.Length;
  }
  return columns;
}

}  // namespace pcb
