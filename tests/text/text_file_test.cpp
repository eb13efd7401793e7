// Files read from outside: their bytes up to a limit and the faults that
// name them; their text in UTF-8 whatever form it was saved in, or why it
// is not text.
#include "text/text_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scratch_directory.hpp"

namespace pcb {
namespace {

constexpr std::size_t MaxTableFileBytes = 16 << 20;

TEST(ReadCappedFile, RefusesWhatCannotBeReadAndWhatIsTooLarge) {
  testing::ScratchDirectory directory;
  const auto fault_of = [](const std::string& path, std::size_t limit) {
    const Expected<std::string> bytes = ReadCappedFile(path, limit);
    return bytes ? std::string() : bytes.Faults().front().Message();
  };
  EXPECT_EQ(fault_of("missing.pos", 100),
            "missing.pos: файл не открывается: No such file or directory");
  EXPECT_EQ(fault_of(".", 100), ".: файл не читается: Is a directory");

  const std::string big(MaxTableFileBytes, 'x');
  std::ofstream("limit.pos", std::ios::binary) << big;
  std::ofstream("over.pos", std::ios::binary) << big << 'x';
  const auto limit = ReadCappedFile("limit.pos", MaxTableFileBytes);
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->size(), MaxTableFileBytes);
  EXPECT_EQ(fault_of("over.pos", MaxTableFileBytes),
            "over.pos: файл больше 16 МиБ, такой не читается");
}

}  // namespace
}  // namespace pcb
