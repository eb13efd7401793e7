// The UTF-8 locale of the line editor: text to and from wide characters and
// its width on the terminal, with the process's own locale left alone.
#include "posix/utf8_locale.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace pcb {
namespace {

TEST(Utf8Locale, ConvertsAndMeasuresWithoutTouchingTheProcessLocale) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  const auto locale = Utf8Locale::Open();
  ASSERT_NE(locale, nullptr);
  EXPECT_EQ(locale->Widen("Жук 12"), L"Жук 12");
  EXPECT_EQ(locale->Narrow(L"Жук 12"), "Жук 12");
  // Bytes that are no UTF-8, a character that UTF-8 cannot hold.
  EXPECT_EQ(locale->Widen("a\xff\xd0z"), L"a\uFFFD\uFFFDz");
  EXPECT_EQ(locale->Narrow(std::wstring(L"a") + static_cast<wchar_t>(0xD800)), "a?");
  EXPECT_EQ(locale->Widen(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));

  EXPECT_EQ(locale->Width(L"Введите X : "), 12);
  EXPECT_EQ(locale->Width(L"║ │"), 3);
  EXPECT_EQ(locale->Width(L""), 0);
  EXPECT_EQ(locale->Width(L"a\tb"), std::nullopt);
  EXPECT_EQ(locale->Width(L"a\x1b"), std::nullopt);
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

}  // namespace
}  // namespace pcb
