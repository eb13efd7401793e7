// Commands printed for the user to paste: each word quoted so that the shell
// takes it as printed, lines broken only between words, the program run.
#include "text/shell_word.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pcb {
namespace {

TEST(ShellProgram, RunsTheProgramItNames) {
  const struct {
    std::string program;
    std::string word;
  } cases[] = {
      {"brel", "brel"},
      {"build/bin/brel", "build/bin/brel"},
      {"/usr/bin/brel", "/usr/bin/brel"},
      {"X=1/brel", "./X=1/brel"},  // bare, an assignment
      {"_a9=/brel", "./_a9=/brel"},
      {"1X=1/brel", "1X=1/brel"},  // no name: a command
      {"a-b=1/brel", "a-b=1/brel"},
      {"./X=1/brel", "./X=1/brel"},
      {"X=1", "'X=1'"},  // found on the search path
      {"time", "'time'"},
      {"if", "'if'"},
      {"my brel", "'my brel'"},
      {"=brel", "'=brel'"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellProgram(c.program), c.word) << c.program;
}

TEST(ShellCommand, BreaksOnlyBetweenWords) {
  const std::string directory = "plan-" + std::string(90, 'x');
  EXPECT_EQ(
      ShellCommand({"brel", "--import", "board.pos", "--plan", directory, "--rotate", "90"}, 79),
      "brel --import board.pos --plan \\\n"
      "    " +
          directory +
          " \\\n"
          "    --rotate 90");
  // The program's word is itself too long for the line: it stands whole.
  const std::string program = std::string(85, 'p') + "/brel";
  EXPECT_EQ(ShellCommand({program, "--job", "a.job"}, 79), program + " \\\n    --job a.job");
  EXPECT_EQ(ShellCommand({"X=1/brel", "--route", "shortest"}, 79), "./X=1/brel --route shortest");
}

}  // namespace
}  // namespace pcb
