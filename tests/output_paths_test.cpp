// One path, one output: two outputs of a run that write one file, however
// they are spelled, are found; so is an output over a file the run reads.
#include "io/output_paths.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "run_harness.hpp"

namespace pcb {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

// The fault of two outputs that meet, or nothing.
std::string Clash(const std::vector<NamedPath>& outputs,
                  const std::vector<NamedPath>& inputs = {}) {
  const Expected<void> apart = CheckFilesApart(outputs, inputs);
  return apart ? std::string() : apart.Faults().front().Message();
}

// The fault of an input in the replaced directory, or nothing.
std::string Outside(const std::vector<NamedPath>& inputs, const NamedPath& directory) {
  const Expected<void> outside = CheckInputsOutside(inputs, directory);
  return outside ? std::string() : outside.Faults().front().Message();
}

// A directory with an existing file, a subdirectory, links and a hard link.
void Prepare() {
  std::ofstream("old.job") << "old";
  fs::create_directory("sub");
  fs::create_symlink("old.job", "link.job");
  fs::create_symlink("sub", "sub-link");
  fs::create_hard_link("old.job", "sub/hard.job");
  fs::create_symlink("sub/new.prg", "dangling");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
}

TEST(CheckFilesApart, FindsTwoSpellingsOfOneFile) {
  ScratchDirectory directory;
  Prepare();
  const std::string cwd = fs::current_path().string();
  const struct {
    const char* first;
    std::string second;
    bool same;
  } cases[] = {
      {"board.prg", "board.prg", true},
      {"board.prg", "./board.prg", true},
      {"board.prg", "sub/../board.prg", true},
      {"board.prg", cwd + "/board.prg", true},
      {"sub/new.prg", "sub-link/new.prg", true},  // through a directory link
      {"sub/new.prg", "dangling", true},          // a link to a new file
      {"old.job", "link.job", true},              // a link to an old file
      {"old.job", "sub/hard.job", true},          // a second name of it
      {"old.job", "sub-link/../old.job", true},   // ".." after the link
      {"sub/old.job", "sub-link/../old.job", false},
      {"board.prg", "board.svg", false},
      {"board.prg", "Board.prg", false},
      {"pipe", "pipe", false},  // a pipe takes both, one after the other
  };
  for (const auto& c : cases) {
    const std::string fault = Clash({{"--save-job", c.first}, {"--program", c.second}});
    EXPECT_EQ(!fault.empty(), c.same) << c.first << " " << c.second << ": " << fault;
    if (c.same) {
      EXPECT_EQ(fault, "«" + std::string(c.first) + "» (--save-job) и «" + c.second +
                           "» (--program) — один и тот же файл");
    }
  }
}

TEST(CheckFilesApart, NamesTheFirstTwoOutputsThatMeetAndAnOutputOverAnInput) {
  ScratchDirectory directory;
  Prepare();
  RunOptions options;
  options.SaveJobFile = "a.job";
  options.ProgramFile = "brel.bmp";
  options.PictureFile = "./a.job";
  EXPECT_EQ(Clash(RunOutputs(options, "brel.bmp")),
            "«a.job» (--save-job) и «./a.job» (--picture) — один и тот же файл");
  options.PictureFile = "a.svg";
  EXPECT_EQ(Clash(RunOutputs(options, "brel.bmp")),
            "«brel.bmp» (--program) и «brel.bmp» (отчёт) — один и тот же файл");
  options.ProgramFile = "link.job";
  options.JobFile = "old.job";
  EXPECT_EQ(Clash(RunOutputs(options, "brel.bmp"), RunInputs(options)),
            "«link.job» (--program) и «old.job» (--job) — один и тот же файл");
  options.ProgramFile = "a.prg";
  EXPECT_EQ(Clash(RunOutputs(options, "brel.bmp"), RunInputs(options)), "");
}

// An input in the directory that a plan replaces whole, by its real path:
// through a link into it, or below it; a directory only beside it (its name
// a prefix of the input's) or one not there yet holds none.
TEST(CheckInputsOutside, FindsAnInputByItsRealPath) {
  ScratchDirectory directory;
  Prepare();
  fs::create_directory("sub/deeper");
  std::ofstream("sub/deeper/board.pos") << "x";
  std::ofstream("subway.pos") << "x";
  const struct {
    std::string input;
    std::string plan;
    std::string fault;
  } cases[] = {
      {"sub/hard.job", "sub",
       "«sub/hard.job» (--import) лежит в каталоге «sub» (--plan), "
       "который план заменяет целиком"},
      {"link.job", ".",
       "«link.job» (--import) лежит в каталоге «.» (--plan), который план "
       "заменяет целиком"},
      {"sub-link/deeper/board.pos", "./sub/",
       "«sub-link/deeper/board.pos» (--import) лежит в "
       "каталоге «./sub/» (--plan), который план "
       "заменяет целиком"},
      {"old.job", "sub-link/../sub", ""},
      {"subway.pos", "sub", ""},
      {"sub/hard.job", "sub/deeper", ""},
      {"sub/hard.job", "missing", ""},
      {"missing.pos", "sub", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Outside({{"--import", c.input}}, {"--plan", c.plan}), c.fault)
        << c.input << " in " << c.plan;
}

}  // namespace
}  // namespace pcb
