// Files replaced only once complete: the new bytes arrive whole, a failure
// leaves the old file as it was and no temporary file behind.
#include "file_replace.hpp"

#include <gtest/gtest.h>

#include "run_harness.hpp"

namespace pcb {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::ScratchDirectory;

std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFile, WritesANewFileOrReplacesTheOldOne) {
  ScratchDirectory directory;
  EXPECT_EQ(ReplaceFile("a.prg", "one\r\n"), "");
  EXPECT_EQ(ReadWholeFile("a.prg"), "one\r\n");
  EXPECT_EQ(ReplaceFile("a.prg", std::string("t\0o", 3)), "");
  EXPECT_EQ(ReadWholeFile("a.prg"), std::string("t\0o", 3));
  fs::create_directory("out");
  EXPECT_EQ(ReplaceFile("out/b.prg", ""), "");
  EXPECT_EQ(ReadWholeFile("out/b.prg"), "");
  EXPECT_EQ(Names(directory.Path()), (std::vector<std::string>{"a.prg", "out"}));
  EXPECT_EQ(Names(directory.Path() / "out"), (std::vector<std::string>{"b.prg"}));
}

TEST(ReplaceFile, LeavesTheOldFileAndNoTemporaryFileOnFailure) {
  ScratchDirectory directory;
  fs::create_directory("taken");
  fs::create_directory("dir");
  const struct {
    const char* path;
    const char* reason;
  } cases[] = {
      {"taken", "Is a directory"},
      {"missing/a.prg", "No such file or directory"},
      {"dir/", "Is a directory"},
      {"", "No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceFile(c.path, "x"), c.reason) << c.path;
  EXPECT_EQ(Names(directory.Path()), (std::vector<std::string>{"dir", "taken"}));
  EXPECT_TRUE(Names(directory.Path() / "dir").empty());
  EXPECT_TRUE(Names(directory.Path() / "taken").empty());
}

}  // namespace
}  // namespace pcb
