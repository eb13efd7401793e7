// Lines broken at word breaks within a width of terminal columns, the words
// that cannot fit cut, the lines after the first indented.
#include "text/wrapped_text.hpp"

#include <algorithm>

#include "text/columns.hpp"
#include "text/shown_text.hpp"
#include "text/utf8.hpp"

namespace pcb {

namespace {

// The bytes of the longest start of a UTF-8 word within `columns` terminal
// columns (Columns), at least its first character.
std::size_t PrefixBytes(std::string_view word, std::size_t columns) {
  std::size_t at = 0, taken = 0;
  while (at < word.size()) {
    const std::size_t length = Utf8At(word, at).Length;
    const std::size_t width = Columns(word.substr(at, length));
    if (at > 0 && taken + width > columns) break;
    taken += width;
    at += length;
  }
  return at;
}

}  // namespace

std::string Wrapped(std::string_view line, std::size_t width, std::size_t indent,
                    LongWords long_words) {
  const std::size_t lead = line.find_first_not_of(' ');
  if (lead == std::string_view::npos) return std::string(line) + "\n";
  std::string text, current(line.substr(0, lead));
  bool empty = true;  // no word on the current line yet
  std::size_t at = lead;
  while (at < line.size()) {
    const std::size_t blank = std::min(line.find(' ', at), line.size());
    std::string word(line.substr(at, blank - at));
    at = blank + 1;
    if (word.empty()) continue;
    const std::size_t room =
        width > std::max(indent, lead) + 1 ? width - std::max(indent, lead) : 2;
    if (Columns(word) > room && long_words == LongWords::Broken) {
      // The word on lines of its own: what fills a line, then the rest.
      if (!empty) {
        text += current + "\n";
        current = std::string(indent, ' ');
      }
      while (Columns(word) > room) {
        const std::size_t cut = PrefixBytes(word, room);
        text += current + word.substr(0, cut) + "\n";
        current = std::string(indent, ' ');
        word.erase(0, cut);
      }
      current += word;
      empty = false;
      continue;
    }
    if (Columns(word) > room) word = Shown(word, room - 1);
    if (!empty && Columns(current) + 1 + Columns(word) > width) {
      text += current + "\n";
      current = std::string(indent, ' ');
      empty = true;
    }
    current += (empty ? "" : " ") + word;
    empty = false;
  }
  return text + current + "\n";
}

}  // namespace pcb
