// The command line: what the parser makes of arguments, and what a program
// started with them does (help, version, refusals, the files it keeps).
#include "run/command_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <regex>

#include "brel/brel_machine.hpp"
#include "example_jobs.hpp"
#include "footprint_pads.hpp"
#include "io/console.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "io/report_bitmap.hpp"
#include "machine/route_screen.hpp"
#include "melkan/melkan_machine.hpp"
#include "model/control_program.hpp"
#include "model/route_order.hpp"
#include "picture/route_picture.hpp"
#include "route/greedy_route.hpp"
#include "route/shortest_route.hpp"
#include "route/table_travel.hpp"
#include "run/route_listing.hpp"
#include "run_harness.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "vastor/vastor_machine.hpp"

namespace pcb {
namespace {

using testing::RunProgram;
using testing::RunWithArguments;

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
  // The help tells the keys and where the answers are kept.
  brel::BrelMachine brel;
  const std::string help = RunWithArguments(brel, {"--help"}, "").run.output;
  for (const char* text :
       {"  --no-history ", "F3 ", "Ctrl-U", "~/.local/state/pcb-route-planner/brel_history\n"})
    EXPECT_NE(help.find(text), std::string::npos) << text;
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
      {false, {"--bogus"}, 2, "", "brel: неизвестный параметр --bogus (см. brel --help)\n"},
      {true,
       {"--route"},
       2,
       "",
       "vastor: параметру --route не хватает значения (см. vastor --help)\n"},
      {false, {"job.txt"}, 2, "", "brel: лишний аргумент «job.txt» (см. brel --help)\n"},
  };
  for (const auto& c : cases) {
    brel::BrelMachine brel;
    vastor::VastorMachine vastor;
    Machine& program = c.vastor ? static_cast<Machine&>(vastor) : brel;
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
  brel::BrelMachine brel;
  vastor::VastorMachine vastor;
  const std::string brel_help = RunWithArguments(brel, {"--help"}, "").run.output;
  const std::string vastor_help = RunWithArguments(vastor, {"--help"}, "").run.output;
  for (const char* option : {"--help",
                             "--version",
                             "--program ",
                             "--program-format dos|unix",
                             "--save-job",
                             "--job ФАЙЛ",
                             "--route greedy|shortest",
                             "--picture",
                             "--import",
                             "--parts",
                             "--base-hole",
                             "--offset",
                             "--side top|bottom",
                             "--rotate 0|90|180|270",
                             "--plan КАТАЛОГ",
                             "brel.bmp",
                             "rk.com",
                             "SDL_VIDEODRIVER=offscreen",
                             "Коды завершения:\n  0 ",
                             "\n  1 ",
                             "\n  2 "})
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
  brel::BrelMachine program;
  const auto plain = RunProgram(program, BrelExample);
  const auto dos =
      RunWithArguments(program, {"--program", "board.prg", "--save-job", "board.job"}, BrelExample);
  EXPECT_EQ(dos.run.output, plain.output);
  EXPECT_EQ(dos.run.report, plain.report);
  EXPECT_EQ(dos.run.status, 0);
  EXPECT_EQ(dos.errors, "");
  EXPECT_EQ(dos.files.at("board.prg"), Cp("X+0013Y+0026SСУ2ПСПУС\r\n"
                                          "X+0126Y+0042V005SПСПУС\r\n"
                                          "X-0100Y+0142V012RПСПУС\r\n"
                                          "X-0026Y-0184SСУ2ПСKHПУС\r\n"));
  EXPECT_EQ(dos.files.at("board.prg")[13], '\x91');  // "С" in code page 866
  // The answers typed, each number with the question it answers.
  EXPECT_EQ(dos.files.at("board.job"),
            "2   # количество микросхем\n"
            "10 20   # базовое отверстие: X Y\n"
            "30   # микросхема 1: X\n"
            "150   # микросхема 1: Y\n"
            "12   # микросхема 1: код ИМС\n"
            "1   # микросхема 1: ключ вверх (0) или вниз (1)\n"
            "100   # микросхема 2: X\n"
            "50   # микросхема 2: Y\n"
            "5   # микросхема 2: код ИМС\n"
            "0   # микросхема 2: ключ вверх (0) или вниз (1)\n"
            "0   # есть ли ошибка (0 — нет, 1 — да)\n"
            "\n\n");
  EXPECT_EQ(dos.files.size(), 3u);  // with the report, nothing else

  const auto unix_format =
      RunWithArguments(program, {"--program=board.prg", "--program-format", "unix"}, BrelExample);
  EXPECT_EQ(unix_format.files.at("board.prg"),
            "X+0013Y+0026SСУ2ПСПУС\n"
            "X+0126Y+0042V005SПСПУС\n"
            "X-0100Y+0142V012RПСПУС\n"
            "X-0026Y-0184SСУ2ПСKHПУС\n");
}

// A file that cannot be written is named on the console where it was due;
// the run goes on to the report and ends with 1, leaving nothing behind.
TEST(RunCommand, NamesAFileThatCannotBeWrittenAndGoesOn) {
  brel::BrelMachine program;
  const auto plain = RunProgram(program, BrelExample);
  const auto result =
      RunWithArguments(program, {"--program", "board.prg", "--save-job", "board.job"}, BrelExample,
                       [](const std::filesystem::path& directory) {
                         std::filesystem::create_directory(directory / "board.prg");
                         std::filesystem::create_directory(directory / "board.job");
                       });
  // The message takes the row after the correction question, so the heading
  // of the route starts a row of its own.
  std::string expected = plain.output;
  const std::string question = "(0-нет, 1-да)      Оптимизированный путь\n координатного стола\n";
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

  // With the console's output in a file the operator sees the files on
  // standard error.
  const auto seen = RunWithArguments(
      program, {"--program", "board.prg", "--save-job", "board.job"}, BrelExample,
      [](const std::filesystem::path& directory) {
        std::filesystem::create_directory(directory / "board.prg");
        std::filesystem::create_directory(directory / "board.job");
      },
      true);
  EXPECT_EQ(seen.run.output, expected);
  EXPECT_EQ(seen.errors,
            "Cannot write job file board.job: Is a directory\n"
            "Cannot write control program file board.prg: Is a directory\n");

  // A directory that is not there.
  const auto missing = RunWithArguments(program, {"--program", "no/board.prg"}, BrelExample);
  EXPECT_EQ(missing.run.status, 1);
  EXPECT_NE(missing.run.output.find("\nCannot write control program file no/board.prg: "
                                    "No such file or directory\n\npress"),
            std::string::npos);
}

// Two outputs that would write one file: refused at the command line with
// one line and status 2, before anything starts or is written.
TEST(RunCommand, RefusesTwoOutputsOfOneFileBeforeAnythingElse) {
  brel::BrelMachine program;
  const struct {
    Arguments arguments;
    const char* error;
  } cases[] = {
      {{"--save-job", "same.txt", "--program", "same.txt"},
       "«same.txt» (--save-job) и «same.txt» (--program)"},
      {{"--program", "board.svg", "--picture", "./board.svg"},
       "«board.svg» (--program) и «./board.svg» (--picture)"},
      {{"--program=brel.bmp"}, "«brel.bmp» (--program) и «brel.bmp» (отчёт)"},
      {{"--save-job", "old.job", "--picture", "share/../link.svg"},
       "«old.job» (--save-job) и «share/../link.svg» (--picture)"},
      {{"--job", "old.job", "--program", "old.job"}, "«old.job» (--program) и «old.job» (--job)"},
  };
  for (const auto& c : cases) {
    const auto result = RunWithArguments(
        program, c.arguments, BrelExample, [](const std::filesystem::path& directory) {
          std::ofstream(directory / "old.job") << "old";
          std::filesystem::create_directory(directory / "share");
          std::filesystem::create_symlink("old.job", directory / "link.svg");
        });
    EXPECT_EQ(result.run.status, 2) << c.error;
    EXPECT_EQ(result.errors,
              "brel: " + std::string(c.error) + " — один и тот же файл (см. brel --help)\n");
    EXPECT_EQ(result.run.output, "");
    EXPECT_TRUE(result.run.starts.empty());
    EXPECT_EQ(result.files, (std::map<std::string, std::string>{
                                {"link.svg", "old"}, {"old.job", "old"}, {"share", "<dir>"}}));
  }
}

// Nothing is kept from a job whose input ended before it was complete.
TEST(RunCommand, KeepsNothingOfAJobThatEndedEarly) {
  brel::BrelMachine program;
  const auto result = RunWithArguments(
      program, {"--program", "board.prg", "--save-job", "board.job"}, "2\n10 20\n30\n");
  EXPECT_EQ(result.run.status, 1);
  EXPECT_TRUE(result.files.empty());
}

// The lines of a transcript.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The travel over an order, reckoned here in plain doubles from the job.
double Travel(const PlacementJob& job, const std::vector<int>& order) {
  double travel = 0;
  const Element* from = &job.BaseHole();
  for (std::size_t m = 0; m <= order.size(); ++m) {
    const Element* to =
        m < order.size() ? &job.Elements[static_cast<std::size_t>(order[m])] : &job.BaseHole();
    travel += std::max(std::fabs(to->X - from->X), std::fabs(to->Y - from->Y));
    from = to;
  }
  return travel;
}

// A whole run with --route shortest: the printed order is an order of all
// elements, the listing, the program file and the report follow it, the
// path length is its travel from the base hole and back, and the line after
// it compares it with the greedy walk's travel, measured the same way.
void ExpectAWholeShortestRun(Machine& program, const std::string& input) {
  PlacementJob job;
  {
    MemoryConsole console(input);
    ConsoleDialog dialog(console);
    program.StartUp();
    program.AskJob(dialog, job);
  }
  const int count = job.Count();
  const auto greedy = RunProgram(program, input);
  const auto result = RunWithArguments(
      program, {"--route", "shortest", "--program", "p.prg", "--program-format", "unix"}, input);
  ASSERT_EQ(result.run.status, 0);
  const std::vector<std::string> lines = Lines(result.run.output);
  const std::vector<std::string> greedy_lines = Lines(greedy.output);
  // The route's heading follows the correction question on its row; its
  // last row ends the heading wherever the console broke it.
  const auto HeadingEnd = [](const std::vector<std::string>& all) {
    return std::find_if(all.begin(), all.end(), [](const std::string& line) {
      return line.size() >= 10 && line.compare(line.size() - 10, 10, "стола") == 0;
    });
  };
  const auto heading = HeadingEnd(lines);
  ASSERT_NE(heading, lines.end());

  // The printed order.
  const auto ParseOrder = [](const std::string& line) {
    std::vector<int> order;
    std::istringstream in(line);
    for (int number; in >> number;) order.push_back(number);
    return order;
  };
  const std::vector<int> order = ParseOrder(*(heading + 1));
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> all(static_cast<std::size_t>(count));
  std::iota(all.begin(), all.end(), 1);
  EXPECT_EQ(sorted, all);

  // The listing and the program file.
  RouteOrder route_order{};
  for (int m = 1; m <= count; ++m)
    route_order[static_cast<std::size_t>(m)] =
        static_cast<std::int16_t>(order[static_cast<std::size_t>(m - 1)]);
  Route route{route_order, Travel(job, order)};
  ControlProgram control_program;
  program.BuildControlProgram(job, route.Order, control_program);
  std::string listed;
  for (int k = 0; k < control_program.LineCount(); ++k)
    listed += Cp866ToUtf8(control_program.Line(k).Text()) + "\n";
  // Twenty order numbers fill the row: the console's row end, then the
  // line end, leave an empty row.
  const auto first_line = heading + (heading[1].size() == 80 ? 3 : 2);
  std::string printed;
  for (auto line = first_line; line != first_line + control_program.LineCount(); ++line)
    printed += *line + "\n";
  EXPECT_EQ(printed, listed);
  EXPECT_EQ(result.files.at("p.prg"), listed);

  // The travel and the comparison with the greedy walk.
  const auto greedy_heading = HeadingEnd(greedy_lines);
  const double greedy_travel = Travel(job, ParseOrder(*(greedy_heading + 1)));
  const auto length = first_line + control_program.LineCount();
  EXPECT_EQ(*length, "Длина оптимизированного пути : " + NumericField(route.PathLength, 6, false));
  EXPECT_EQ(*(length + 1), Cp866ToUtf8(RouteComparisonLine(greedy_travel, route.PathLength)));
  EXPECT_LE(route.PathLength, greedy_travel);
  EXPECT_EQ(*(length + 2), "");
  EXPECT_EQ(*(length + 3), "press enter key to continue");

  // The report: the route screen of that order.
  MemoryScreen screen;
  MemoryConsole console;
  RecordingStarter starter;
  ASSERT_TRUE(DrawRouteScreen(program, screen, console, starter, job, route, control_program));
  const ReportBytes report = EncodeReportBitmap(screen);
  EXPECT_EQ(result.run.report, std::vector<char>(report.begin(), report.end()));
}

TEST(RunCommand, ShortestRouteRunsOfEachProgram) {
  for (const auto& example : testing::ExampleJobs()) {
    SCOPED_TRACE(example.file);
    ExpectAWholeShortestRun(*example.machine, example.input);
  }
}

// The worked example of brel: from the base hole (10, 20) to IC 1 (30, 150),
// IC 2 (100, 50) and back is 130 + 100 + 90 = 320, the greedy order 2 1 the
// same travel the other way round; the lower sequence 1 2 is taken.
TEST(RunCommand, ShortestRouteOfTheWorkedExample) {
  brel::BrelMachine program;
  const auto result = RunWithArguments(program, {"--route=shortest"}, BrelExample);
  const std::string tail = result.run.output.substr(result.run.output.find("   1   2\n"));
  EXPECT_EQ(tail,
            "   1   2\n"
            "X+0013Y+0026SСУ2ПСПУС\n"
            "X+0026Y+0184V012RПСПУС\n"
            "X+0100Y-0142V005SПСПУС\n"
            "X-0126Y-0042SСУ2ПСKHПУС\n"
            "Длина оптимизированного пути :    320\n"
            "Длина пути ближайшего соседа :    320, кратчайший путь короче на   0.0 %\n"
            "\n"
            "press enter key to continue\n");
}

std::filesystem::path Example(const char* name) {
  return std::filesystem::path(PCB_EXAMPLES_DIR) / name;
}

// An imported job: no dialogue, the table and the correction question as
// after a typed one, the left-out parts on standard error; kept with
// --save-job and fed back, it gives the same run.
TEST(RunCommand, ImportsAJobAndKeepsItAsAnAnswerFile) {
  brel::BrelMachine brel;
  vastor::VastorMachine vastor;
  melkan::MelkanMachine melkan;
  const struct {
    Machine* program;
    const char* parts;
    std::vector<std::string> opening;
    const char* designator;  // of a part the picture names
  } cases[] = {
      {&brel, "brel-parts.csv", {}, "(U1)"},
      {&vastor, "vastor-parts.csv", {"--name", "PLATA", "--table-circle", "2"}, "(R1)"},
      {&melkan, "melkan-parts.csv", {"--name", "PLATA", "--table-circle", "2"}, "(U1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program->Name());
    for (const char* positions : {"board.pos", "board-pos.csv"}) {
      Arguments arguments = {"--import",    Example(positions).string(),
                             "--parts",     Example(c.parts).string(),
                             "--base-hole", "10,20",
                             "--save-job",  "job.txt",
                             "--picture",   "route.svg"};
      arguments.insert(arguments.end(), c.opening.begin(), c.opening.end());
      const auto imported = RunWithArguments(*c.program, arguments, "0\n\n\n");
      EXPECT_NE(imported.files.at("route.svg").find(c.designator), std::string::npos)
          << "the picture names the parts";
      testing::ExpectCompletedRun(imported.run);
      // The clear screen, then at once the table.
      EXPECT_EQ(imported.run.output.substr(0, 2), "\f\n");
      EXPECT_NE(imported.errors.find("нет в таблице деталей, пропущена\n"), std::string::npos);
      const auto replayed = RunProgram(*c.program, imported.files.at("job.txt"));
      const std::string table = Cp866ToUtf8(c.program->TableTitle());
      const std::string& first = imported.run.output;
      EXPECT_EQ(replayed.output.substr(replayed.output.rfind(table)),
                first.substr(first.rfind(table)));
      EXPECT_EQ(replayed.report, imported.run.report);
      // Read with --job, the comments (with the parts' designators) are
      // those of the questions, and the designators come back with them.
      const auto checked =
          RunWithArguments(*c.program, {"--job", "in.job", "--picture", "route.svg"}, "",
                           [&](const std::filesystem::path& directory) {
                             std::ofstream(directory / "in.job") << imported.files.at("job.txt");
                           });
      EXPECT_EQ(checked.errors, "");
      EXPECT_EQ(checked.run.report, imported.run.report);
      EXPECT_EQ(checked.files.at("route.svg"), imported.files.at("route.svg"));
    }
  }
}

// A part of a board as a KiCad position file gives it.
struct BoardPart {
  std::string ref;
  const char* package;
  double x, y, rotation;
};

// The text of a KiCad position file (fixed columns, millimetres) of the
// parts, all on top.
std::string KicadPositions(const std::vector<BoardPart>& parts) {
  std::string text =
      "### Footprint positions - created on 2024-03-01 10:00:00 ###\n"
      "## Unit = mm, Angle = deg.\n## Side : All\n"
      "# Ref     Val       Package                        PosX       PosY       Rot  Side\n";
  for (const BoardPart& p : parts)
    text += p.ref + "  val  " + p.package + "  " + FormatFixed(p.x, 10, 4, false) + " " +
            FormatFixed(p.y, 10, 4, false) + " " + FormatFixed(p.rotation, 9, 4, false) + "  top\n";
  return text + "## End\n";
}

// A control program's distance "qqqr": seven times the quotient and the
// remainder.
double Distance(std::string_view field) {
  return 7 * std::stod(std::string(field.substr(0, 3))) + std::stod(std::string(field.substr(3)));
}

std::vector<std::string> ProgramLines(const std::string& file) {
  std::vector<std::string> lines;
  std::istringstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whole runs from imported boards: the control program takes every element
// to the centre between its footprint's pads (as computed from the pads,
// not from the parts table), with the board's offset; brel's moves, added
// up from the base hole, reach each centre within half a millimetre on the
// 2.54 mm grid of real boards, and its return ends at the base hole.
TEST(RunCommand, ImportedRunsPlaceEachElementAtItsFootprintsCentre) {
  const double dx = 5, dy = 12;
  // Twenty DIPs in a row 11.43 apart, key up and down, and one across.
  std::vector<BoardPart> ics;
  for (int k = 0; k < 20; ++k)
    ics.push_back({"U" + std::to_string(k + 1), k % 3 == 0 ? "DIP-16_W7.62mm" : "DIP-14_W7.62mm",
                   2.54 + 11.43 * k, 30.48 + 25.4 * (k % 2), k % 4 == 1 ? 180.0 : 0.0});
  ics.push_back({"U21", "DIP-14_W7.62mm", 200.66, 101.6, 90});
  // Axial parts at every right angle.
  std::vector<BoardPart> axials;
  for (int k = 0; k < 8; ++k)
    axials.push_back({"R" + std::to_string(k + 1),
                      k < 4 ? "R_Axial_P10.16mm_Horizontal" : "R_Axial_P15.24mm_Horizontal",
                      20.32 + 25.4 * k, 50.8 + 5.08 * k, 90.0 * k});
  const auto pads = [](std::string_view package) {
    if (package == "DIP-16_W7.62mm") return testing::DipPads(16, 7.62);
    if (package == "DIP-14_W7.62mm") return testing::DipPads(14, 7.62);
    return testing::AxialPads(package == "R_Axial_P10.16mm_Horizontal" ? 10.16 : 15.24);
  };
  const auto centre = [&](const BoardPart& p) {
    const testing::Point c =
        testing::PadCentre(pads(p.package), p.x, p.y, p.rotation, BoardSide::Top);
    return testing::Point{c.X + dx, c.Y + dy};
  };
  // Each IC's number as its code or its first pocket, so that the control
  // program's line names it.
  std::string brel_parts = "Ref,Package,IcCode,PlaceX,PlaceY\n";
  std::string melkan_parts = "Ref,Package,FirstPocket,LastPocket,PresenceCheck,PlaceX,PlaceY\n";
  for (int k = 1; k <= 21; ++k) {
    const std::string offsets = std::string(",3.81,") + (k % 3 == 1 ? "-8.89" : "-7.62");
    brel_parts += "U" + std::to_string(k) + ",," + std::to_string(k) + offsets + "\n";
    melkan_parts += "U" + std::to_string(k) + ",," + std::to_string(k) + ",99,1" + offsets + "\n";
  }
  const std::string vastor_parts =
      "Package,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod,PlaceX,PlaceY\n"
      "R_Axial_P10.16mm_Horizontal,0.6,10.5,0,2.5,1,5.08,0\n"
      "R_Axial_P15.24mm_Horizontal,0.6,15.24,0,2.5,1,7.62,0\n";

  brel::BrelMachine brel;
  vastor::VastorMachine vastor;
  melkan::MelkanMachine melkan;
  const struct {
    Machine* program;
    const std::vector<BoardPart>& board;
    const std::string& parts;
    std::vector<std::string> opening;
  } cases[] = {
      {&brel, ics, brel_parts, {}},
      {&vastor, axials, vastor_parts, {"--name", "PLATA", "--table-circle", "2"}},
      {&melkan, ics, melkan_parts, {"--name", "PLATA", "--table-circle", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program->Name());
    Arguments arguments = {"--import",    "board.pos", "--parts",          "parts.csv",
                           "--base-hole", "5,5",       "--offset",         "5,12",
                           "--program",   "p.prg",     "--program-format", "unix"};
    arguments.insert(arguments.end(), c.opening.begin(), c.opening.end());
    const auto result = RunWithArguments(
        *c.program, arguments, "0\n\n\n", [&c](const std::filesystem::path& directory) {
          std::ofstream(directory / "board.pos") << KicadPositions(c.board);
          std::ofstream(directory / "parts.csv") << c.parts;
        });
    testing::ExpectCompletedRun(result.run);
    const std::vector<std::string> lines = ProgramLines(result.files.at("p.prg"));
    std::vector<std::string> reached, expected;
    if (c.program == &brel) {
      ASSERT_EQ(lines.size(), 22u);
      double x = Distance(std::string_view(lines[0]).substr(2, 4));
      double y = Distance(std::string_view(lines[0]).substr(8, 4));
      EXPECT_EQ(x, 5);
      EXPECT_EQ(y, 5);
      for (std::size_t m = 1; m <= 20; ++m) {
        const std::string_view line = lines[m];
        x += (line[1] == '-' ? -1 : 1) * Distance(line.substr(2, 4));
        y += (line[7] == '-' ? -1 : 1) * Distance(line.substr(8, 4));
        const int code = std::stoi(std::string(line.substr(13, 3)));
        const testing::Point at = centre(c.board[static_cast<std::size_t>(code - 1)]);
        EXPECT_LE(std::fabs(x - at.X), 0.5) << line;
        EXPECT_LE(std::fabs(y - at.Y), 0.5) << line;
      }
      const std::string_view back = lines[21];
      EXPECT_EQ(x - Distance(back.substr(2, 4)), 5);
      EXPECT_EQ(y - Distance(back.substr(8, 4)), 5);
      continue;
    }
    // Absolute coordinates in hundredths: the centre to the hundredth.
    const bool axial = c.program == &vastor;
    const std::size_t digits = axial ? 5 : 6;
    ASSERT_EQ(lines.size(), c.board.size() + (axial ? 2 : 1));
    for (std::size_t m = 2; m < lines.size(); ++m) {
      const std::string& line = lines[m];
      const double x = std::stod(line.substr(1, digits)) / 100;
      const double y = std::stod(line.substr(2 + digits, digits)) / 100;
      const std::size_t part = axial ? m - 2 : std::stoul(line.substr(15, 2)) - 1;
      const testing::Point at = centre(c.board[part]);
      EXPECT_LE(std::fabs(x - at.X), 0.005 + 1e-9) << line;
      EXPECT_LE(std::fabs(y - at.Y), 0.005 + 1e-9) << line;
      // Along X at 0 and 180 degrees is Rotation 1, along Y 0.
      if (axial) {
        EXPECT_EQ(line.back(), part % 2 == 0 ? '1' : '0') << line;
      }
    }
  }
}

// A refused import: its messages and status 2, and nothing else happens.
TEST(RunCommand, RefusesAnImportBeforeAnythingElse) {
  brel::BrelMachine program;
  const auto result = RunWithArguments(
      program,
      {"--import", "board.pos", "--parts", Example("brel-parts.csv").string(), "--base-hole",
       "10,20", "--save-job", "job.txt"},
      "0\n\n\n", [](const std::filesystem::path& directory) {
        std::ofstream(directory / "board.pos") << "Ref,Val,Package,PosX,PosY,Rot,Side\n"
                                               << "U1,74HC00,DIP-14_W7.62mm,300,10,0,top\n"
                                               << "U2,74HC04,DIP-14_W7.62mm,10,10,45,top\n";
      });
  EXPECT_EQ(result.run.status, 2);
  EXPECT_EQ(result.run.output, "");
  EXPECT_TRUE(result.run.starts.empty());
  EXPECT_FALSE(result.run.screen_opened);
  EXPECT_EQ(result.files.size(), 1u);  // board.pos alone
  EXPECT_EQ(result.errors,
            "board.pos:2: U1: X = 304 лежит вне поля 0..250\n"
            "board.pos:3: U2: угол 45 не годится (допустимо 0, 180)\n"
            "board.pos: места деталей: X от 304 до 304, Y от 2 до 2; в поле 0..250 их "
            "приведёт --offset -54,0\n"
            "brel: задание не импортировано\n");
}

// The picture of the planned route, written as the other files are.
TEST(RunCommand, DrawsTheRouteAsAPicture) {
  vastor::VastorMachine program;
  const auto input = testing::ReadWholeFile(Example("vastor-20-elements.txt"));
  ASSERT_TRUE(input);
  PlacementJob job;
  {
    MemoryConsole console(*input);
    ConsoleDialog dialog(console);
    program.StartUp();
    program.AskJob(dialog, job);
  }
  for (const bool shortest : {false, true}) {
    Arguments arguments = {"--picture", "route.svg"};
    if (shortest) arguments.push_back("--route=shortest");
    const auto result = RunWithArguments(program, arguments, *input);
    testing::ExpectCompletedRun(result.run);
    const Route greedy = PlanGreedyRoute(job);
    const Route route = shortest ? PlanShortestRoute(job) : greedy;
    RoutePictureInput picture;
    picture.Program = "vastor";
    picture.JobName = job.ProgramName;
    picture.Marks = MarkShape::Axial;
    picture.Job = &job;
    picture.Order = route.Order;
    picture.RouteName = shortest ? "shortest" : "greedy";
    picture.Travel = TableTravel(job, route.Order);
    if (shortest) picture.GreedyTravel = TableTravel(job, greedy.Order);
    EXPECT_EQ(result.files.at("route.svg"), RenderRoutePicture(picture));
  }
  const auto failed = RunWithArguments(
      program, {"--picture", "route.svg"}, *input,
      [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "route.svg"); });
  EXPECT_EQ(failed.run.status, 1);
  EXPECT_NE(
      failed.run.output.find("\nCannot write picture file route.svg: Is a directory\n\npress"),
      std::string::npos);
}

}  // namespace
}  // namespace pcb
