// CSV lines: quoted and bare fields, fields lined up by blanks, their
// faults; the lines of a text without its byte order mark.
#include "text/csv.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pcb {
namespace {

// A line's fields, or its fault ("" with the fields of a line taken).
std::pair<std::vector<std::string>, std::string> Split(std::string_view line,
                                                       char separator = ',') {
  const Expected<std::vector<std::string>> fields = SplitCsvLine(line, separator);
  if (!fields) return {{}, fields.Faults().front().Message()};
  return {*fields, ""};
}

TEST(SplitCsvLine, SplitsQuotedAndBareFields) {
  const struct {
    const char* line;
    std::vector<std::string> fields;
    const char* error;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}, ""},
      {"", {""}, ""},
      {",", {"", ""}, ""},
      {" a , b ", {"a", "b"}, ""},
      {"\"a, b\",\" c \"", {"a, b", " c "}, ""},
      {"\"say \"\"hi\"\"\",\"\"", {"say \"hi\"", ""}, ""},
      {" \"q\" ,x", {"q", "x"}, ""},
      {"\"open", {}, "кавычка не закрыта до конца строки"},
      {"\"a\"b,c", {}, "после закрывающей кавычки поля 1 ещё текст"},
      {"a,b\"c", {}, "кавычка внутри поля 2 без кавычек"},
  };
  for (const auto& c : cases) {
    const auto [fields, error] = Split(c.line);
    EXPECT_EQ(fields, c.fields) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
  EXPECT_EQ(Split(std::string(MaxLineFields - 1, ',')).first.size(), MaxLineFields);
  EXPECT_EQ(Split(std::string(MaxLineFields, ',')).second, "больше 256 полей");
}

TEST(SplitCsvLine, SplitsFieldsLinedUpByBlanks) {
  const struct {
    const char* line;
    std::vector<std::string> fields;
    const char* error;
  } cases[] = {
      {"U1   74HC00\tTopLayer  ", {"U1", "74HC00", "TopLayer"}, ""},
      {"   ", {}, ""},
      {"R1 \"10k, 1%\"  \"\" \"a \"\"b\"\"\"", {"R1", "10k, 1%", "", "a \"b\""}, ""},
      {"R1 \"open", {}, "кавычка не закрыта до конца строки"},
      {"R1 \"a\"b", {}, "после закрывающей кавычки поля 2 ещё текст"},
      {"R1 a\"b", {}, "кавычка внутри поля 2 без кавычек"},
  };
  for (const auto& c : cases) {
    const auto [fields, error] = Split(c.line, BlankRuns);
    EXPECT_EQ(fields, c.fields) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
  std::string many;
  for (std::size_t i = 0; i <= MaxLineFields; ++i) many += "x ";
  EXPECT_EQ(Split(many, BlankRuns).second, "больше 256 полей");
}

TEST(TextLines, DropsTheByteOrderMarkAndCarriageReturns) {
  TextLines lines(
      "\xEF\xBB\xBF"
      "a\r\n\r\nb\rc\nd");
  std::vector<std::string> read;
  std::string_view line;
  while (lines.Next(line)) read.emplace_back(line);
  EXPECT_EQ(read, (std::vector<std::string>{"a", "", "b\rc", "d"}));
  EXPECT_EQ(lines.Number(), 4);
}

}  // namespace
}  // namespace pcb
