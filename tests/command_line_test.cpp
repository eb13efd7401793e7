// The command line: what the parser makes of arguments, and what a program
// started with them does (help, version, refusals, the files it keeps).
#include "command_line.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "brel_program.hpp"
#include "run_harness.hpp"
#include "vastor_program.hpp"

namespace pcb {
namespace {

using testing::RunProgram;
using testing::RunWithArguments;

using Arguments = std::vector<std::string>;

TEST(ParseCommandLine, NoArgumentsIsAPlainRun) {
  const CommandLine command = ParseCommandLine({}, false);
  EXPECT_EQ(command.Action, CommandAction::Run);
  EXPECT_FALSE(command.Options.ProgramFile || command.Options.SaveJobFile ||
               command.Options.PictureFile || command.Options.Import);
  EXPECT_EQ(command.Options.Format, ProgramFormat::Dos);
  EXPECT_EQ(command.Options.Route, RouteChoice::Greedy);
}

TEST(ParseCommandLine, TakesValuesAfterTheOptionOrBehindAnEqualsSign) {
  const CommandLine command = ParseCommandLine(
      {"--program", "a.prg", "--program-format=unix", "--save-job=j.txt",
       "--route", "shortest", "--picture", "r.svg", "--", },
      false);
  ASSERT_EQ(command.Action, CommandAction::Run) << command.Error;
  EXPECT_EQ(command.Options.ProgramFile, "a.prg");
  EXPECT_EQ(command.Options.Format, ProgramFormat::Unix);
  EXPECT_EQ(command.Options.SaveJobFile, "j.txt");
  EXPECT_EQ(command.Options.Route, RouteChoice::Shortest);
  EXPECT_EQ(command.Options.PictureFile, "r.svg");
  // GNU style: the next argument is the value, whatever it looks like.
  EXPECT_EQ(ParseCommandLine({"--program", "--help"}, false).Options.ProgramFile,
            "--help");
}

TEST(ParseCommandLine, HelpAndVersion) {
  EXPECT_EQ(ParseCommandLine({"--help"}, false).Action, CommandAction::Help);
  EXPECT_EQ(ParseCommandLine({"--version"}, true).Action, CommandAction::Version);
  EXPECT_EQ(ParseCommandLine({"--version", "--help"}, false).Action,
            CommandAction::Help);
  EXPECT_EQ(ParseCommandLine({"--route=shortest", "--help"}, false).Action,
            CommandAction::Help);
}

TEST(ParseCommandLine, TakesAnImportWithItsOptions) {
  const CommandLine brel = ParseCommandLine(
      {"--import", "board.pos", "--parts", "parts.csv", "--base-hole", "10,20",
       "--offset=-5,2.5e1", "--side", "bottom"},
      false);
  ASSERT_EQ(brel.Action, CommandAction::Run) << brel.Error;
  ASSERT_TRUE(brel.Options.Import);
  const ImportOptions& import = *brel.Options.Import;
  EXPECT_EQ(import.PositionsFile, "board.pos");
  EXPECT_EQ(import.PartsFile, "parts.csv");
  EXPECT_EQ(import.BaseHoleX, 10);
  EXPECT_EQ(import.BaseHoleY, 20);
  EXPECT_EQ(import.OffsetX, -5);
  EXPECT_EQ(import.OffsetY, 25);
  EXPECT_EQ(import.Side, BoardSide::Bottom);

  const CommandLine vastor = ParseCommandLine(
      {"--import=b.pos", "--parts=p.csv", "--base-hole=-1,.5", "--name",
       " Плата 1 ", "--table-circle", "4"},
      true);
  ASSERT_EQ(vastor.Action, CommandAction::Run) << vastor.Error;
  EXPECT_EQ(vastor.Options.Import->ProgramName, Cp(" Плата 1 "));
  EXPECT_EQ(vastor.Options.Import->TableCircle, 4);
  EXPECT_EQ(vastor.Options.Import->Side, BoardSide::Top);
  EXPECT_EQ(vastor.Options.Import->OffsetX, 0);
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
      {false, {"--program-format", "DOS"},
       "--program-format «DOS»: нужно dos или unix"},
      {false, {"--route=greedy", "--route", "shortest"},
       "параметр --route задан дважды"},
      {false, {"--name", "PLATA"}, "неизвестный параметр --name"},
      {false, {"--table-circle=2"}, "неизвестный параметр --table-circle"},
      {false, {"--parts", "p.csv"},
       "параметр --parts действует только вместе с --import"},
      {false, {"--side", "top"},
       "параметр --side действует только вместе с --import"},
      {false, {"--import", "b.pos", "--base-hole", "1,2"},
       "с --import нужен и параметр --parts"},
      {false, {"--import", "b.pos", "--parts", "p.csv"},
       "с --import нужен и параметр --base-hole"},
      {false, {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1;2"},
       "--base-hole «1;2»: нужны два числа через запятую, например 10,20"},
      {false, {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2,3"},
       "--base-hole «1,2,3»: нужны два числа через запятую, например 10,20"},
      {false, {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2",
               "--offset", "1e999,0"},
       "--offset «1e999,0»: нужны два числа через запятую, например 10,20"},
      {false, {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2",
               "--side", "left"},
       "--side «left»: нужно top или bottom"},
      {true, {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2",
              "--table-circle", "2"},
       "с --import нужен и параметр --name"},
      {true, {"--import", "b.pos", "--parts", "p.csv", "--base-hole", "1,2",
              "--name", "P"},
       "с --import нужен и параметр --table-circle"},
      {true, {"--table-circle", "0"},
       "--table-circle «0»: нужно число больше 0 и не больше 4"},
      {true, {"--table-circle", "4.5"},
       "--table-circle «4.5»: нужно число больше 0 и не больше 4"},
      {true, {"--name", "a\nb"}, "--name «a\nb»: имя должно быть одной строкой"},
      {true, {"--name", long_name},
       "--name «" + long_name + "»: имя длиннее 126 знаков"},
  };
  for (const auto& c : cases) {
    const CommandLine command = ParseCommandLine(c.arguments, c.named_job);
    EXPECT_EQ(command.Action, CommandAction::Refuse) << c.error;
    EXPECT_EQ(command.Error, c.error);
  }
}

// The worked example of brel, as typed.
const std::string BrelExample = "2\n10 20\n30\n150\n12\n1\n100\n50\n5\n0\n0\n\n\n";

// Help, version and refusals: nothing but their text, no outside program,
// no clear screen, no question, no file.
TEST(RunCommand, HelpVersionAndRefusalsDoNothingElse) {
  const struct {
    bool vastor;
    Arguments arguments;
    int status;
    std::string output_pattern;  // the whole output
    std::string errors;
  } cases[] = {
      {false, {"--help"}, 0, "Использование: brel \\[ПАРАМЕТРЫ\\]\n[^]*", ""},
      {false, {"--version"}, 0, "brel [0-9]+\\.[0-9]+\\.[0-9]+\n", ""},
      {true, {"--version"}, 0, "vastor [0-9]+\\.[0-9]+\\.[0-9]+\n", ""},
      {false, {"--bogus"}, 2, "",
       "brel: неизвестный параметр --bogus (см. brel --help)\n"},
      {true, {"--route"}, 2, "",
       "vastor: параметру --route не хватает значения (см. vastor --help)\n"},
      {false, {"job.txt"}, 2, "",
       "brel: лишний аргумент «job.txt» (см. brel --help)\n"},
  };
  for (const auto& c : cases) {
    brel::BrelProgram brel;
    vastor::VastorProgram vastor;
    PlacementProgram& program =
        c.vastor ? static_cast<PlacementProgram&>(vastor) : brel;
    const auto result = RunWithArguments(program, c.arguments, BrelExample);
    const std::string label = c.arguments.front();
    EXPECT_EQ(result.run.status, c.status) << label;
    EXPECT_TRUE(std::regex_match(result.run.output, std::regex(c.output_pattern)))
        << label << ": " << result.run.output;
    EXPECT_EQ(result.errors, c.errors) << label;
    EXPECT_TRUE(result.run.starts.empty()) << label;
    EXPECT_FALSE(result.run.screen_opened) << label;
    EXPECT_TRUE(result.files.empty()) << label;
  }
}

TEST(RunCommand, HelpNamesEveryOptionWithinTheConsoleWidth) {
  brel::BrelProgram brel;
  vastor::VastorProgram vastor;
  const std::string brel_help = RunWithArguments(brel, {"--help"}, "").run.output;
  const std::string vastor_help =
      RunWithArguments(vastor, {"--help"}, "").run.output;
  for (const char* option :
       {"--help", "--version", "--program ", "--program-format dos|unix",
        "--save-job", "--route greedy|shortest", "--picture", "--import",
        "--parts", "--base-hole", "--offset", "--side top|bottom", "brel.bmp",
        "rk.com", "SDL_VIDEODRIVER=offscreen", "Коды завершения:\n  0 ",
        "\n  1 ", "\n  2 "})
    EXPECT_NE(brel_help.find(option), std::string::npos) << option;
  EXPECT_EQ(brel_help.find("--name"), std::string::npos);
  EXPECT_NE(vastor_help.find("--name ТЕКСТ"), std::string::npos);
  EXPECT_NE(vastor_help.find("--table-circle N"), std::string::npos);
  EXPECT_NE(vastor_help.find("VASTOR.bmp"), std::string::npos);
  // No row is broken by the console: each line is shorter than a row.
  std::istringstream lines(Cp(brel_help) + Cp(vastor_help));
  for (std::string line; std::getline(lines, line);)
    EXPECT_LT(line.size(), 80u) << Cp866ToUtf8(line);
}

// The files of the options change nothing on the console.
TEST(RunCommand, KeepsTheControlProgramAndTheJobAsFiles) {
  brel::BrelProgram program;
  const auto plain = RunProgram(program, BrelExample);
  const auto dos = RunWithArguments(
      program, {"--program", "board.prg", "--save-job", "board.job"}, BrelExample);
  EXPECT_EQ(dos.run.output, plain.output);
  EXPECT_EQ(dos.run.report, plain.report);
  EXPECT_EQ(dos.run.status, 0);
  EXPECT_EQ(dos.errors, "");
  EXPECT_EQ(dos.files.at("board.prg"),
            Cp("X+0013Y+0026SСУ2ПСПУС\r\n"
               "X+0126Y+0042V005SПСПУС\r\n"
               "X-0100Y+0142V012RПСПУС\r\n"
               "X-0026Y-0184SСУ2ПСKHПУС\r\n"));
  EXPECT_EQ(dos.files.at("board.prg")[13], '\x91');  // "С" in code page 866
  EXPECT_EQ(dos.files.at("board.job"), BrelExample);
  EXPECT_EQ(dos.files.size(), 3u);  // with the report, nothing else

  const auto unix_format = RunWithArguments(
      program, {"--program=board.prg", "--program-format", "unix"}, BrelExample);
  EXPECT_EQ(unix_format.files.at("board.prg"),
            "X+0013Y+0026SСУ2ПСПУС\n"
            "X+0126Y+0042V005SПСПУС\n"
            "X-0100Y+0142V012RПСПУС\n"
            "X-0026Y-0184SСУ2ПСKHПУС\n");
}

// A file that cannot be written is named on the console where it was due;
// the run goes on to the report and ends with 1, leaving nothing behind.
TEST(RunCommand, NamesAFileThatCannotBeWrittenAndGoesOn) {
  brel::BrelProgram program;
  const auto plain = RunProgram(program, BrelExample);
  const auto result = RunWithArguments(
      program, {"--program", "board.prg", "--save-job", "board.job"}, BrelExample,
      [](const std::filesystem::path& directory) {
        std::filesystem::create_directory(directory / "board.prg");
        std::filesystem::create_directory(directory / "board.job");
      });
  // The message takes the row after the correction question, so the heading
  // of the route starts a row of its own.
  std::string expected = plain.output;
  const std::string question =
      "(0-нет, 1-да)      Оптимизированный путь\n координатного стола\n";
  ASSERT_NE(expected.find(question), std::string::npos);
  expected.replace(expected.find(question), question.size(),
                   "(0-нет, 1-да)\nCannot write job file board.job: Is a directory\n"
                   "      Оптимизированный путь координатного стола\n");
  const std::string length = "Длина оптимизированного пути :    200\n";
  expected.insert(expected.find(length) + length.size(),
                  "Cannot write control program file board.prg: Is a directory\n");
  EXPECT_EQ(result.run.output, expected);
  EXPECT_EQ(result.run.status, 1);
  EXPECT_EQ(result.run.report, plain.report);
  EXPECT_EQ(result.files,
            (std::map<std::string, std::string>{{"board.job", "<dir>"},
                                                {"board.prg", "<dir>"},
                                                {"brel.bmp", result.files.at("brel.bmp")}}));

  // A directory that is not there.
  const auto missing =
      RunWithArguments(program, {"--program", "no/board.prg"}, BrelExample);
  EXPECT_EQ(missing.run.status, 1);
  EXPECT_NE(missing.run.output.find(
                "\nCannot write control program file no/board.prg: "
                "No such file or directory\n\npress"),
            std::string::npos);
}

// Nothing is kept from a job whose input ended before it was complete.
TEST(RunCommand, KeepsNothingOfAJobThatEndedEarly) {
  brel::BrelProgram program;
  const auto result = RunWithArguments(
      program, {"--program", "board.prg", "--save-job", "board.job"}, "2\n10 20\n30\n");
  EXPECT_EQ(result.run.status, 1);
  EXPECT_TRUE(result.files.empty());
}

}  // namespace
}  // namespace pcb
