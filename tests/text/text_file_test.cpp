// Files read from outside: their bytes up to a limit and the faults that
// name them; their text in UTF-8 whatever form it was saved in, or why it
// is not text.
#include "text/text_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "scratch_directory.hpp"

namespace pcb {
namespace {

// A limit as the import sets it for its files.
constexpr std::size_t SixteenMebibytes = 16 << 20;

TEST(ReadCappedFile, RefusesWhatCannotBeReadAndWhatIsTooLarge) {
  testing::ScratchDirectory directory;
  const auto fault_of = [](const std::string& path, std::size_t limit) {
    const Expected<std::string> bytes = ReadCappedFile(path, limit);
    return bytes ? std::string() : bytes.Faults().front().Message();
  };
  EXPECT_EQ(fault_of("missing.pos", 100),
            "missing.pos: файл не открывается: No such file or directory");
  EXPECT_EQ(fault_of(".", 100), ".: файл не читается: Is a directory");

  const std::string big(SixteenMebibytes, 'x');
  std::ofstream("limit.pos", std::ios::binary) << big;
  std::ofstream("over.pos", std::ios::binary) << big << 'x';
  const auto limit = ReadCappedFile("limit.pos", SixteenMebibytes);
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->size(), SixteenMebibytes);
  EXPECT_EQ(fault_of("over.pos", SixteenMebibytes),
            "over.pos: файл больше 16 МиБ, такой не читается");
}

// The text of a file's bytes, or its fault: what and at which line.
std::string Decoded(std::string_view bytes) {
  const Expected<std::string> text = DecodeText(bytes);
  if (text) return *text;
  const Fault& fault = text.Faults().front();
  return "fault at line " + std::to_string(fault.Line) + ": " + fault.What;
}

TEST(DecodeText, GivesUtf8FromEveryFormAndRefusesWhatIsNoText) {
  using namespace std::string_literals;
  const struct {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"UTF-8 as it is", "Ref,Val\nU1,10k\n", "Ref,Val\nU1,10k\n"},
      {"its byte order mark dropped",
       "\xEF\xBB\xBF"
       "П1\r\n",
       "П1\r\n"},
      {"bytes that are not UTF-8 kept", "\xCF\xEB\xE0\xF2\xE0\n", "\xCF\xEB\xE0\xF2\xE0\n"},
      {"UTF-16LE with its mark",
       "\xFF\xFE"
       "a\0\x1F\x04\n\0"s,
       "aП\n"},
      {"UTF-16BE with its mark",
       "\xFE\xFF"
       "\0a\x04\x1F\0\n"s,
       "aП\n"},
      {"UTF-16LE without a mark", "R\0e\0f\0"s, "Ref"},
      {"UTF-16BE without a mark", "\0R\0e\0f"s, "Ref"},
      {"tabs, returns, a form feed and an end of file are text", "a\tb\r\n\f\x1A",
       "a\tb\r\n\f\x1A"},
      {"UTF-16 cut within a character",
       "\xFF\xFE"
       "a\0\n\0b"s,
       "fault at line 2: файл оборван посреди знака UTF-16"},
      {"a lone surrogate",
       "\xFF\xFE"
       "a\0\n\0\n\0\x00\xD8"
       "b\0"s,
       "fault at line 3: знак, которого нет в UTF-16"},
      {"a NUL", "Ref\0Val"s,
       "fault at line 0: это не текст, а двоичные данные: нужен файл .pos или CSV"},
      {"mostly control characters",
       "\x01\x02\x03\x04\x05\x06\x07"
       "abcdefghijklmn",
       "fault at line 0: это не текст, а двоичные данные: нужен файл .pos или CSV"},
      {"a control character in eight is text",
       "\x01"
       "abcdefg",
       "\x01"
       "abcdefg"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.bytes), c.text) << c.what;
}

}  // namespace
}  // namespace pcb
