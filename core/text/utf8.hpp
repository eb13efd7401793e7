// UTF-8 as the programs meet it in files and arguments: whether bytes are
// well formed, how long a character is, how many characters a text holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pcb {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates
// or code points above U+10FFFF).
bool IsUtf8(std::string_view text);

// The length of the UTF-8 character that starts at text[at], or 0 when the
// bytes there are not one.
std::size_t Utf8Length(std::string_view text, std::size_t at);

// The character that starts at text[at]: its code point and its bytes; a
// byte there that does not start a well-formed character is one byte with
// no code point.  `at` must lie inside the text.
struct Utf8Character {
  std::optional<char32_t> Code;
  std::size_t Length = 1;
};
Utf8Character Utf8At(std::string_view text, std::size_t at);

// The characters of a UTF-8 text: its bytes less the continuation bytes.
std::size_t Characters(std::string_view utf8);

}  // namespace pcb
