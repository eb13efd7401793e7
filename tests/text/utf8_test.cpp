// UTF-8 as files and arguments bring it: well-formed or not (overlong
// forms, surrogates, beyond U+10FFFF, cut characters), the character at a
// place, and how many characters a text holds.
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pcb {
namespace {

TEST(IsUtf8, TakesWellFormedTextOnly) {
  const struct {
    const char* what;
    std::string text;
    bool utf8;
  } cases[] = {
      {"nothing", "", true},
      {"ASCII", "U1,74HC00", true},
      {"Cyrillic", "Плата", true},
      {"three and four bytes", "€\xF0\x9F\x94\xA7", true},
      {"the last code point", "\xF4\x8F\xBF\xBF", true},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"an overlong NUL", "\xC0\x80", false},
      {"an overlong slash", "\xE0\x80\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"a lone continuation byte", "a\x80", false},
      {"a character cut at the end", "a\xE2\x82", false},
      {"a character cut by another",
       "\xE2\x82"
       "a",
       false},
      {"code page 866", "\x8F\xAB\xA0\xE2\xA0", false},
      {"a byte never used", "\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.text), c.utf8) << c.what;
}

TEST(Utf8At, GivesTheCharacterOrOneByteWithoutACodePoint) {
  const std::string text = "aП€\xF0\x9F\x94\xA7\x80\xE2\x82";
  const struct {
    std::size_t at;
    std::optional<char32_t> code;
    std::size_t length;
  } cases[] = {
      {0, U'a', 1}, {1, U'П', 2}, {3, U'€', 3}, {6, U'\U0001F527', 4},
      {10, {}, 1},  {11, {}, 1},  {12, {}, 1},  {2, {}, 1},  // within a character
  };
  for (const auto& c : cases) {
    const Utf8Character character = Utf8At(text, c.at);
    EXPECT_EQ(character.Code, c.code) << c.at;
    EXPECT_EQ(character.Length, c.length) << c.at;
    EXPECT_EQ(Utf8Length(text, c.at), c.code ? c.length : 0) << c.at;
  }
}

TEST(Characters, CountsTheCharactersOfAText) {
  EXPECT_EQ(Characters(""), 0u);
  EXPECT_EQ(Characters("U1"), 2u);
  EXPECT_EQ(Characters("Плата №1"), 8u);
  EXPECT_EQ(Characters("電阻\xF0\x9F\x94\xA7"), 3u);
}

}  // namespace
}  // namespace pcb
