// The command line's parser: the options and their values, help and
// version, the options of an import, and every refusal with its words.
#include "run/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/run_options.hpp"
#include "text/cp866.hpp"

namespace pcb {
namespace {

using Arguments = std::vector<std::string>;

// The command line of arguments that are taken; a refusal fails the test.
CommandLine Taken(const Arguments& arguments, bool named_job) {
  const Expected<CommandLine> command = ParseCommandLine(arguments, named_job);
  EXPECT_TRUE(command) << ::testing::PrintToString(command.Messages());
  return command ? *command : CommandLine{};
}

// The refusal of arguments that are not taken; empty for a command line
// taken.
std::string Refusal(const Arguments& arguments, bool named_job) {
  const Expected<CommandLine> command = ParseCommandLine(arguments, named_job);
  return command ? std::string() : command.Faults().front().Message();
}

// The answers typed at the terminal are kept unless the run is told not to.
TEST(ParseCommandLine, NoArgumentsIsAPlainRun) {
  const CommandLine command = Taken({}, false);
  EXPECT_EQ(command.Action, CommandAction::Run);
  EXPECT_FALSE(command.Options.ProgramFile || command.Options.SaveJobFile ||
               command.Options.PictureFile || command.Options.Import);
  EXPECT_EQ(command.Options.Format, ProgramFormat::Dos);
  EXPECT_EQ(command.Options.Route, RouteChoice::Greedy);
}

TEST(ParseCommandLine, TakesValuesAfterTheOptionOrBehindAnEqualsSign) {
  const CommandLine command = Taken(
      {
          "--program",
          "a.prg",
          "--program-format=unix",
          "--save-job=j.txt",
          "--route",
          "shortest",
          "--picture",
          "r.svg",
          "--",
      },
      false);
  EXPECT_EQ(command.Action, CommandAction::Run);
  EXPECT_EQ(command.Options.ProgramFile, "a.prg");
  EXPECT_EQ(command.Options.Format, ProgramFormat::Unix);
  EXPECT_EQ(command.Options.SaveJobFile, "j.txt");
  EXPECT_EQ(command.Options.Route, RouteChoice::Shortest);
  EXPECT_EQ(command.Options.PictureFile, "r.svg");
  // GNU style: the next argument is the value, whatever it looks like.
  EXPECT_EQ(Taken({"--program", "--help"}, false).Options.ProgramFile, "--help");
}

TEST(ParseCommandLine, HelpAndVersion) {
  EXPECT_EQ(Taken({"--help"}, false).Action, CommandAction::Help);
  EXPECT_EQ(Taken({"--version"}, true).Action, CommandAction::Version);
  EXPECT_EQ(Taken({"--version", "--help"}, false).Action, CommandAction::Help);
  EXPECT_EQ(Taken({"--route=shortest", "--help"}, false).Action, CommandAction::Help);
}

// The answers typed at the terminal are kept unless the run is told not to.
TEST(ParseCommandLine, NoHistoryKeepsNoAnswers) {
  EXPECT_TRUE(Taken({}, false).Options.KeepHistory);
  const CommandLine command = Taken({"--route", "shortest", "--no-history"}, true);
  EXPECT_EQ(command.Action, CommandAction::Run);
  EXPECT_FALSE(command.Options.KeepHistory);
  EXPECT_EQ(command.Options.Route, RouteChoice::Shortest);
  EXPECT_EQ(Refusal({"--no-history=1"}, false), "параметр --no-history не принимает значения");
}

TEST(ParseCommandLine, TakesAnImportWithItsOptions) {
  const CommandLine brel =
      Taken({"--import", "board.pos", "--parts", "parts.csv", "--base-hole", "10,20",
             "--offset=-5,2.5e1", "--side", "bottom", "--rotate", "270"},
            false);
  EXPECT_EQ(brel.Action, CommandAction::Run);
  ASSERT_TRUE(brel.Options.Import);
  const ImportOptions& import = *brel.Options.Import;
  EXPECT_EQ(import.PositionsFile, "board.pos");
  EXPECT_EQ(import.PartsFile, "parts.csv");
  EXPECT_EQ(import.BaseHoleX, 10);
  EXPECT_EQ(import.BaseHoleY, 20);
  EXPECT_EQ(import.OffsetX, -5);
  EXPECT_EQ(import.OffsetY, 25);
  EXPECT_EQ(import.Side, BoardSide::Bottom);
  EXPECT_EQ(import.Bottom, BottomRows::TopView);
  EXPECT_EQ(import.Rotate, 270);
  EXPECT_FALSE(import.Panel);
  EXPECT_TRUE(import.SkippedCopies.empty());
  EXPECT_FALSE(import.BoardSize);

  const CommandLine panel = Taken({"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2",
                                   "--skip-copies", "5,2,5", "--panel", "3x2", "--pitch", "40,30",
                                   "--board-size=38.5,27", "--bottom-file", "bottom-view"},
                                  false);
  ASSERT_TRUE(panel.Options.Import);
  const ImportOptions& copies = *panel.Options.Import;
  ASSERT_TRUE(copies.Panel);
  EXPECT_EQ(copies.Panel->Columns, 3);
  EXPECT_EQ(copies.Panel->Rows, 2);
  EXPECT_EQ(copies.SkippedCopies, (std::vector<int>{2, 5}));
  ASSERT_TRUE(copies.BoardSize);
  EXPECT_EQ(copies.BoardSize->first, 38.5);
  EXPECT_EQ(copies.BoardSize->second, 27);
  EXPECT_EQ(copies.Bottom, BottomRows::BottomView);
  EXPECT_EQ(Taken({"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2", "--bottom-file",
                   "negated-x"},
                  false)
                .Options.Import->Bottom,
            BottomRows::NegatedX);

  const CommandLine vastor = Taken({"--import=b.pos", "--parts=p.csv", "--base-hole=-1,.5",
                                    "--name", " Плата 1 ", "--table-circle", "4"},
                                   true);
  ASSERT_TRUE(vastor.Options.Import);
  EXPECT_EQ(vastor.Options.Import->ProgramName, Cp(" Плата 1 "));
  EXPECT_EQ(vastor.Options.Import->TableCircle, 4);
  EXPECT_EQ(vastor.Options.Import->Side, BoardSide::Top);
  EXPECT_EQ(vastor.Options.Import->OffsetX, 0);
  EXPECT_EQ(vastor.Options.Import->Rotate, 0);
}

TEST(ParseCommandLine, RefusesWhatItCannotUse) {
  const std::string long_name(127, 'N');
  const struct {
    bool named_job;
    Arguments arguments;
    std::string error;
  } cases[] = {
      {false, {"--bogus"}, "неизвестный параметр --bogus"},
      {false, {"-h"}, "неизвестный параметр -h"},
      {false, {"job.txt"}, "лишний аргумент «job.txt»"},
      {false, {"--", "--help"}, "лишний аргумент «--help»"},
      {false, {"-"}, "лишний аргумент «-»"},
      {false, {"--program"}, "параметру --program не хватает значения"},
      {false, {"--program="}, "у параметра --program пустое имя файла"},
      {false, {"--help=yes"}, "параметр --help не принимает значения"},
      {false, {"--route", "fast"}, "--route «fast»: нужно greedy или shortest"},
      {false, {"--program-format", "DOS"}, "--program-format «DOS»: нужно dos или unix"},
      {false, {"--route=greedy", "--route", "shortest"}, "параметр --route задан дважды"},
      {false, {"--name", "PLATA"}, "неизвестный параметр --name"},
      {false, {"--table-circle=2"}, "неизвестный параметр --table-circle"},
      {false, {"--parts", "p.csv"}, "параметр --parts действует только вместе с --import"},
      {false, {"--side", "top"}, "параметр --side действует только вместе с --import"},
      {false, {"--import", "b.pos", "--base-hole", "1,2"}, "с --import нужен и параметр --parts"},
      {false, {"--import", "b.pos", "--parts", "p.csv"}, "с --import нужен и параметр --base-hole"},
      {false,
       {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1;2"},
       "--base-hole «1;2»: нужны два числа через запятую, например 10,20"},
      {false,
       {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2,3"},
       "--base-hole «1,2,3»: нужны два числа через запятую, например 10,20"},
      {false,
       {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2", "--offset", "1e999,0"},
       "--offset «1e999,0»: нужны два числа через запятую, например 10,20"},
      {false,
       {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2", "--side", "left"},
       "--side «left»: нужно top или bottom"},
      {false,
       {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2", "--rotate", "45"},
       "--rotate «45»: нужно 0, 90, 180 или 270"},
      {false,
       {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2", "--rotate=-90"},
       "--rotate «-90»: нужно 0, 90, 180 или 270"},
      {false, {"--rotate", "90"}, "параметр --rotate действует только вместе с --import"},
      {false,
       {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2", "--bottom-file", "mirror"},
       "--bottom-file «mirror»: нужно top-view, negated-x или bottom-view"},
      {false,
       {"--bottom-file", "negated-x"},
       "параметр --bottom-file действует только вместе с --import"},
      {true,
       {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2", "--table-circle", "2"},
       "с --import нужен и параметр --name"},
      {true,
       {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2", "--name", "P"},
       "с --import нужен и параметр --table-circle"},
      {true, {"--table-circle", "0"}, "--table-circle «0»: нужно число больше 0 и не больше 4"},
      {true, {"--table-circle", "4.5"}, "--table-circle «4.5»: нужно число больше 0 и не больше 4"},
      {true, {"--name", "a\nb"}, "--name «a?b»: имя должно быть одной строкой"},
      {true,
       {"--name", long_name},
       "--name «" + long_name.substr(0, 60) + "…»: имя длиннее 126 знаков"},
      {false, {"--bad\x1b[2J"}, "неизвестный параметр --bad?[2J"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Refusal(c.arguments, c.named_job), c.error);
  }
}

}  // namespace
}  // namespace pcb
