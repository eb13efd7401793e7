// The faults of a file read from outside: each with the file's shown name
// and its line, held to MaxFaults with the rest counted; a text's fault at
// its line, for the reader to place in its file.
#include "text/file_faults.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_file.hpp"

namespace pcb {
namespace {

TEST(FaultList, PlacesEachFaultAndCountsThoseBeyondTheLimit) {
  FaultList list("pos\x1b[2J.csv");
  list.Add(0, "файл пуст");
  list.Add(7, "пустое обозначение");
  EXPECT_EQ(list.Take(), (std::vector<Fault>{{"файл пуст", "pos?[2J.csv", 0},
                                             {"пустое обозначение", "pos?[2J.csv", 7}}));
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(list.Take().empty());

  for (int line = 1; line <= static_cast<int>(MaxFaults) + 3; ++line) list.Add(line, "не число");
  std::vector<Fault> faults = {Failure("--name: имя программы длиннее 255 знаков")};
  list.TakeInto(faults);
  ASSERT_EQ(faults.size(), MaxFaults + 2);
  EXPECT_EQ(faults[MaxFaults].Message(), "pos?[2J.csv:100: не число");
  EXPECT_EQ(faults.back().Message(), "pos?[2J.csv: и ещё ошибок, не показанных здесь: 3");
  EXPECT_TRUE(list.Take().empty());
}

TEST(DecodeText, GivesTheLineOfAFaultForItsReaderToPlace) {
  const struct {
    std::string bytes;
    Fault fault;
  } cases[] = {
      {std::string("\xFF\xFE"
                   "a\0\n\0b\0\n\0\0\xDC",
                   12),
       {"знак, которого нет в UTF-16", {}, 3}},
      {std::string("a\0\n\0\n\0", 6) + "c", {"файл оборван посреди знака UTF-16", {}, 3}},
      {std::string("Ref\0PosX", 8),
       Failure("это не текст, а двоичные данные: нужен файл .pos или CSV")},
  };
  for (const auto& c : cases) {
    const Expected<std::string> text = DecodeText(c.bytes);
    EXPECT_EQ(text.Faults(), std::vector<Fault>{c.fault}) << c.fault.What;
  }
  const Expected<std::string> text = DecodeText(std::string("\xFE\xFF\0R\0\n", 6));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "R\n");
}

}  // namespace
}  // namespace pcb
