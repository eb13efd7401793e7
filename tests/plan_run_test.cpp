// Whole-board plans of each program, run as the command line starts them:
// the jobs' files, their replay, the overview, the summary and the faults.
#include "run/plan_run.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "brel/brel_machine.hpp"
#include "footprint_pads.hpp"
#include "machine/machine_import.hpp"
#include "melkan/melkan_machine.hpp"
#include "plan/board_plan.hpp"
#include "run/command_line.hpp"
#include "run_harness.hpp"
#include "text/cp866.hpp"
#include "vastor/vastor_machine.hpp"

namespace pcb {
namespace {

using testing::ReadWholeFile;
using testing::RunWithArguments;
using testing::ScratchDirectory;
using Arguments = std::vector<std::string>;

std::string Example(const char* name) {
  return (std::filesystem::path(PCB_EXAMPLES_DIR) / name).string();
}

// The example boards of each program, and the options that import them.
struct BoardCase {
  Machine* program;
  Arguments import;
  std::string name;  // of the plan's files
};

std::vector<BoardCase> ExampleBoards(brel::BrelMachine& brel, vastor::VastorMachine& vastor,
                                     melkan::MelkanMachine& melkan) {
  return {
      {&brel,
       {"--import", Example("retro-board.pos"), "--parts", Example("retro-brel-parts.csv"),
        "--base-hole", "5,5"},
       "retro-board"},
      {&vastor,
       {"--import", Example("mixer-board.pos"), "--parts", Example("mixer-vastor-parts.csv"),
        "--base-hole", "5,5", "--name", "MIXER", "--table-circle", "1"},
       "MIXER"},
      {&melkan,
       {"--import", Example("retro-board.pos"), "--parts", Example("retro-melkan-parts.csv"),
        "--base-hole", "5,5", "--name", "RETRO", "--table-circle", "2"},
       "RETRO"},
  };
}

// The options of a command line as the parser takes them.
ImportOptions ImportOf(const Machine& program, const Arguments& arguments) {
  return *ParseCommandLine(arguments, program.NamedJob())->Options.Import;
}

// The designators that a job file names, element by element, in the order
// of its X answers.
std::vector<std::string> JobDesignators(const std::string& job_file) {
  static const std::regex x_answer(R"(# \S+ \d+ \((.*)\): X$)");
  std::vector<std::string> designators;
  std::istringstream lines(job_file);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, x_answer)) designators.push_back(match[1]);
  }
  return designators;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// Every part of the board in exactly one job of at most 20, as many jobs as
// the parts need; each job file replayed gives exactly its job's control
// program, picture and report; the overview names every part of the board
// once.
TEST(RunBoardPlan, WritesEachJobsFilesThatItsReplayGivesAgain) {
  brel::BrelMachine brel;
  vastor::VastorMachine vastor;
  melkan::MelkanMachine melkan;
  for (const BoardCase& c : ExampleBoards(brel, vastor, melkan)) {
    SCOPED_TRACE(c.program->Name());
    ScratchDirectory place;
    const std::string plan = (place.Path() / "plan").string();
    Arguments arguments = c.import;
    arguments.insert(arguments.end(), {"--plan", plan});
    const auto run = RunWithArguments(*c.program, arguments, "");
    ASSERT_EQ(run.run.status, 0) << run.errors;
    EXPECT_TRUE(run.run.starts.empty());
    EXPECT_FALSE(run.run.screen_opened);

    const Expected<BoardImport> board = ImportBoard(ImportOf(*c.program, arguments), *c.program);
    ASSERT_TRUE(board);
    const std::size_t parts = board->Board.Parts.size();
    const std::size_t jobs = (parts + 19) / 20;
    std::map<std::string, int> planned;
    for (std::size_t k = 1; k <= jobs + 1; ++k) {
      const std::string stem = plan + "/" + c.name + "-" + std::to_string(k);
      const std::optional<std::string> job_file = ReadWholeFile(stem + ".job");
      if (k > jobs) {
        EXPECT_FALSE(job_file) << "no job past " << jobs;
        break;
      }
      ASSERT_TRUE(job_file) << stem;
      const std::vector<std::string> designators = JobDesignators(*job_file);
      EXPECT_LE(designators.size(), 20u);
      for (const std::string& designator : designators) ++planned[designator];

      // The job file replayed, checked and with its designators.
      const auto replayed = RunWithArguments(*c.program,
                                             {"--route", "shortest", "--job", stem + ".job",
                                              "--program", "r.prg", "--picture", "r.svg"},
                                             "\n\n");
      testing::ExpectCompletedRun(replayed.run);
      EXPECT_EQ(replayed.errors, "");
      EXPECT_EQ(replayed.files.at("r.prg"), ReadWholeFile(stem + ".prg"));
      EXPECT_EQ(replayed.files.at("r.svg"), ReadWholeFile(stem + ".svg"));
      EXPECT_EQ(std::string(replayed.run.report.begin(), replayed.run.report.end()),
                ReadWholeFile(stem + ".bmp"));
      // And fed on standard input, as an operator may.
      const auto typed =
          RunWithArguments(*c.program, {"--route", "shortest", "--program", "r.prg"}, *job_file);
      EXPECT_EQ(typed.files.at("r.prg"), ReadWholeFile(stem + ".prg"));
      EXPECT_EQ(typed.run.report, replayed.run.report);
    }
    ASSERT_EQ(planned.size(), parts);
    for (const ImportedPart& part : board->Board.Parts)
      EXPECT_EQ(planned[part.Designator], 1) << part.Designator;

    const std::optional<std::string> overview = ReadWholeFile(plan + "/" + c.name + "-plan.svg");
    ASSERT_TRUE(overview);
    for (const ImportedPart& part : board->Board.Parts)
      EXPECT_EQ(Occurrences(*overview, ">" + part.Designator + "<"), 1u) << part.Designator;
    // The parts of another turn and those left out are drawn too, each
    // named once: the picture is the whole board.
    for (const LeftOutPart& part : board->Board.LeftOut)
      EXPECT_EQ(Occurrences(*overview, ">" + part.Designator + "<"), 1u) << part.Designator;
    // The summary names every job's command.
    for (std::size_t k = 1; k <= jobs; ++k)
      EXPECT_NE(run.run.output.find(c.program->Name() + " --route shortest --job " + plan + "/" +
                                    c.name + "-" + std::to_string(k) + ".job\n"),
                std::string::npos);
  }
}

// A board that one job holds: its files are those of the import with the
// shortest route and every file option, and the summary is one job.
TEST(RunBoardPlan, PlansASmallBoardAsTheImportRunsIt) {
  brel::BrelMachine brel;
  vastor::VastorMachine vastor;
  const struct {
    Machine* program;
    Arguments import;
    Arguments as_run;  // the import as the plan's job 1 has it
    std::string name;
  } cases[] = {
      {&brel,
       {"--import", Example("board.pos"), "--parts", Example("brel-parts.csv"), "--base-hole",
        "10,20"},
       {},
       "board"},
      {&vastor,
       {"--import", Example("board.pos"), "--parts", Example("vastor-parts.csv"), "--base-hole",
        "10,20", "--table-circle", "2"},
       {"--name", "PLATA1"},
       "PLATA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program->Name());
    ScratchDirectory place;
    Arguments planning = c.import;
    if (c.program->NamedJob()) planning.insert(planning.end(), {"--name", "PLATA"});
    planning.insert(planning.end(), {"--plan", (place.Path() / "p").string()});
    const auto plan = RunWithArguments(*c.program, planning, "");
    ASSERT_EQ(plan.run.status, 0) << plan.errors;
    Arguments running = c.import;
    running.insert(running.end(), c.as_run.begin(), c.as_run.end());
    running.insert(running.end(), {"--route", "shortest", "--save-job", "r.job", "--program",
                                   "r.prg", "--picture", "r.svg", "--program-format", "unix"});
    const auto run = RunWithArguments(*c.program, running, "0\n\n\n");
    testing::ExpectCompletedRun(run.run);
    const std::string stem = (place.Path() / "p" / (c.name + "-1")).string();
    EXPECT_EQ(run.files.at("r.job"), ReadWholeFile(stem + ".job"));
    EXPECT_NE(run.files.at("r.prg"), ReadWholeFile(stem + ".prg")) << "dos, not unix";
    EXPECT_EQ(run.files.at("r.svg"), ReadWholeFile(stem + ".svg"));
    EXPECT_EQ(std::string(run.run.report.begin(), run.run.report.end()),
              ReadWholeFile(stem + ".bmp"));
    EXPECT_FALSE(ReadWholeFile(place.Path() / "p" / (c.name + "-2.job")));
    // The same board planned with unix program files.
    planning.insert(planning.end(), {"--program-format", "unix"});
    std::filesystem::remove_all(place.Path() / "p");
    ASSERT_EQ(RunWithArguments(*c.program, planning, "").run.status, 0);
    EXPECT_EQ(run.files.at("r.prg"), ReadWholeFile(stem + ".prg"));
  }
}

// The whole console output and standard error of a small plan: the parts
// left out, the job, the totals, the command, the parts of another turn
// (listed once, on the console).
TEST(RunBoardPlan, SummarisesThePlan) {
  brel::BrelMachine brel;
  ScratchDirectory place;
  const auto run =
      RunWithArguments(brel,
                       {"--import", Example("board.pos"), "--parts", Example("brel-parts.csv"),
                        "--base-hole", "10,20", "--plan", "plan"},
                       "");
  EXPECT_EQ(run.run.status, 0);
  // The reason why the turned base hole cannot serve is wrapped within the
  // console at word breaks, where the example's path puts them.
  std::string output = run.run.output;
  const std::size_t reason = output.find("Их план с тем же");
  ASSERT_NE(reason, std::string::npos) << output;
  for (std::size_t at;
       (at = output.find("\n    ", output.find('\n', reason) + 1)) != std::string::npos;)
    output.replace(at, 5, " ");
  EXPECT_EQ(output,
            "Задание  1: 3 элемента, длина пути    179\n"
            "    U1 U2 U3\n"
            "Общая длина пути :    179\n"
            "По порядку файла :    179, план короче на   0.0 %\n"
            // One job: its exact route is the shortest.
            "Нижняя граница   :    179, план не длиннее кратчайшего более чем на   0.0 %\n"
            "Запуск заданий:\n"
            "brel --route shortest --job plan/board-1.job\n"
            "Листы наладки:\n"
            "plan/board-setup.txt\n"
            "plan/board-1-setup.txt\n"
            "Не в плане, нужен другой поворот платы: 1 деталь\n"
            "    --rotate 90 или --rotate 270: U4\n"
            "Их план с тем же базовым отверстием не составить:\n"
            "    " +
                Example("board.pos") +
                ":15: U4: базовое отверстие (35, 10) правее или "
                "выше места детали (0, 119): строка возврата ведёт стол только влево и вниз\n");
  const std::string positions = Example("board.pos");
  const std::string left_out = ": нет в таблице деталей, пропущена\n";
  EXPECT_EQ(run.errors,
            positions + ":6: C1" + left_out + positions + ":7: J1" + left_out + positions +
                ":8: R1" + left_out + positions + ":9: R2" + left_out + positions + ":10: R3" +
                left_out + positions + ":16: W1" + left_out + positions + ":17: W2" + left_out +
                "brel: взято деталей — 3; пропущено: нет в таблице деталей — 7, на стороне "
                "bottom — 1, под углом для другого --rotate — 1\n");
  EXPECT_EQ(run.files.at("plan"), "<dir>");
}

// The parts of another turn planned with the board turned: the three that
// the plain plan left out, at places worked out to whole millimetres, none
// of them -0.
TEST(RunBoardPlan, PlansTheTurnedPartsWithTheBoardTurned) {
  brel::BrelMachine brel;
  ScratchDirectory place;
  const auto run =
      RunWithArguments(brel,
                       {"--import", Example("retro-board.pos"), "--parts",
                        Example("retro-brel-parts.csv"), "--base-hole", "0,0", "--rotate", "90",
                        "--offset", "105,0", "--plan", (place.Path() / "p").string()},
                       "");
  ASSERT_EQ(run.run.status, 0) << run.errors;
  EXPECT_EQ(run.run.output.substr(0, run.run.output.find('\n', run.run.output.find('\n') + 1)),
            "Задание  1: 3 элемента, длина пути    465\n    U32 U33 U34");
  const std::string job = ReadWholeFile(place.Path() / "p" / "retro-board-1.job").value_or("");
  EXPECT_EQ(JobDesignators(job), (std::vector<std::string>{"U32", "U33", "U34"}));
  EXPECT_EQ(job.find("-0"), std::string::npos) << job;
  EXPECT_NE(job.find("\n0   # микросхема 1 (U32): X\n"), std::string::npos) << job;
}

// What the command line refuses with --plan, and a refused board: status 2
// and nothing written or started.
TEST(RunBoardPlan, RefusesBeforeWritingAnything) {
  brel::BrelMachine brel;
  vastor::VastorMachine vastor;
  const Arguments board = {"--import",    Example("board.pos"),
                           "--parts",     Example("brel-parts.csv"),
                           "--base-hole", "10,20"};
  const auto with = [&board](Arguments more) {
    Arguments arguments = board;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  const struct {
    Machine* program;
    Arguments arguments;
    std::string error;
  } cases[] = {
      {&brel,
       {"--plan", "plan"},
       "brel: --plan делит на задания плату из --import: нужен и параметр --import (см. brel "
       "--help)\n"},
      {&brel, with({"--plan", "plan", "--program", "x.prg"}),
       "brel: --plan сам пишет файлы каждого задания: параметр --program с ним не действует "
       "(см. brel --help)\n"},
      {&brel, with({"--picture", "x.svg", "--plan", "plan"}),
       "brel: --plan сам пишет файлы каждого задания: параметр --picture с ним не действует "
       "(см. brel --help)\n"},
      {&brel, with({"--plan", "plan", "--save-job", "x.job"}),
       "brel: --plan сам пишет файлы каждого задания: параметр --save-job с ним не действует "
       "(см. brel --help)\n"},
      {&brel, with({"--plan", "plan", "--route", "greedy"}),
       "brel: --plan строит кратчайшие маршруты: --route greedy с ним не действует (см. brel "
       "--help)\n"},
      {&brel, with({"--plan", ""}),
       "brel: у параметра --plan пустое имя файла (см. brel --help)\n"},
      // The directory the run stands in, or one above it: before the import
      // (whose file is missing here).
      {&brel,
       {"--import", "missing.pos", "--parts", "missing.csv", "--base-hole", "1,1", "--plan", "."},
       "brel: --plan «.»: это текущий каталог или каталог над ним, а план заменяет свой каталог "
       "целиком (см. brel --help)\n"},
      {&brel, with({"--plan", "../"}),
       "brel: --plan «../»: это текущий каталог или каталог над ним, а план заменяет свой "
       "каталог целиком (см. brel --help)\n"},
      {&brel, with({"--plan", "/"}),
       "brel: --plan «/»: это текущий каталог или каталог над ним, а план заменяет свой каталог "
       "целиком (см. brel --help)\n"},
      {&brel, with({"--plan", "plan", "--offset", "170,0"}),
       Example("board.pos") + ":14: U3: X = 265 лежит вне поля 0..250\n"},
      {&vastor,
       {"--import", Example("board.pos"), "--parts", Example("vastor-parts.csv"), "--base-hole",
        "10,20", "--name", "", "--table-circle", "2", "--plan", "plan"},
       "--name: для --plan нужно непустое имя, которое с номером задания не длиннее 126 "
       "знаков\nvastor: плата не импортирована\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const auto run = RunWithArguments(*c.program, c.arguments, "");
    EXPECT_EQ(run.run.status, 2);
    EXPECT_EQ(run.errors.substr(0, c.error.size()), c.error);
    EXPECT_EQ(run.run.output, "");
    EXPECT_TRUE(run.files.empty());
    EXPECT_TRUE(run.run.starts.empty());
  }
}

// The words of a command as a shell reads them: blanks apart, '...'
// quotes, " \\" and a line end joining its lines.
Arguments ShellWords(const std::string& command) {
  Arguments words;
  std::string word;
  bool in_word = false, quoted = false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (quoted) {
      if (c == '\'')
        quoted = false;
      else
        word += c;
    } else if (c == '\'') {
      quoted = in_word = true;
    } else if (c == '\\' && i + 1 < command.size() && command[i + 1] == '\n') {
      ++i;
    } else if (c == ' ' || c == '\n') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

// The parts that need the board turned: the summary prints the one command
// that plans them, with the board and its base hole turned, and run as
// printed it plans exactly those parts.
TEST(RunBoardPlan, PrintsTheCommandThatPlansThePartsOfTheOtherTurn) {
  melkan::MelkanMachine melkan;
  ScratchDirectory place;
  const auto run =
      RunWithArguments(melkan,
                       {"--import", Example("retro-board.pos"), "--parts",
                        Example("retro-melkan-parts.csv"), "--base-hole", "5,5", "--name", "RETRO",
                        "--table-circle", "2", "--plan", (place.Path() / "plan").string()},
                       "");
  ASSERT_EQ(run.run.status, 0) << run.errors;
  const std::string heading =
      "Их план, плата повёрнута (--rotate 90) вместе с базовым отверстием:\n";
  const std::size_t at = run.run.output.find(heading);
  ASSERT_NE(at, std::string::npos) << run.run.output;
  const Arguments command = ShellWords(run.run.output.substr(at + heading.size()));
  ASSERT_GT(command.size(), 1u);
  EXPECT_EQ(command[0], "melkan");
  EXPECT_EQ(command.back(), (place.Path() / "plan").string() + "-rotate90");
  const auto turned = RunWithArguments(melkan, Arguments(command.begin() + 1, command.end()), "");
  ASSERT_EQ(turned.run.status, 0) << turned.errors;
  // Its programs have names of their own: the first plan's are RETRO1 and
  // RETRO2, the turned plan's RETRO-R90-1.
  EXPECT_EQ(*(std::find(command.begin(), command.end(), "--name") + 1), "RETRO-R90-");
  const std::string job = ReadWholeFile(command.back() + "/RETRO-R90--1.job").value_or("");
  EXPECT_EQ(job.substr(0, job.find('\n')), "RETRO-R90-1") << job;
  EXPECT_EQ(ReadWholeFile(command.back() + "/RETRO-R90--2.job"), std::nullopt);
  std::vector<std::string> planned = JobDesignators(job);
  std::sort(planned.begin(), planned.end());
  EXPECT_EQ(planned, (std::vector<std::string>{"U32", "U33", "U34"}));
  // The same hole: the base hole (5, 5) of the board turned by a quarter.
  EXPECT_NE(std::find(command.begin(), command.end(), "--base-hole"), command.end());
  EXPECT_EQ(*(std::find(command.begin(), command.end(), "--base-hole") + 1), "101,5");
}

// The parts of another turn on the bottom side of a panel with a copy left
// out: the printed command keeps the side, the panel and the copy left out;
// its plan takes those parts under the same designators, each at its pads
// as the machine sees the panel turned over and turned, at its key.
TEST(RunBoardPlan, PlansTheOtherTurnOfABottomPanelUnderTheSameDesignators) {
  melkan::MelkanMachine melkan;
  ScratchDirectory place;
  const std::vector<std::pair<const char*, double>> parts = {{"U1", 0}, {"U2", 90}};
  std::ofstream(place.Path() / "b.csv")
      << "Ref,Package,PosX,PosY,Rot,Side\nU1,DIP-14_W7.62mm,10,30,0,bottom\n"
         "U2,DIP-14_W7.62mm,25,20,90,bottom\n";
  std::ofstream(place.Path() / "p.csv")
      << "Package,FirstPocket,LastPocket,PresenceCheck,PlaceX,PlaceY\n"
         "DIP-14_W7.62mm,1,2,1,3.81,-7.62\n";
  const auto run = RunWithArguments(melkan, {"--import",       (place.Path() / "b.csv").string(),
                                             "--parts",        (place.Path() / "p.csv").string(),
                                             "--base-hole",    "5,5",
                                             "--side",         "bottom",
                                             "--panel",        "2x2",
                                             "--pitch",        "40,40",
                                             "--skip-copies",  "2",
                                             "--offset",       "100,5",
                                             "--name",         "B",
                                             "--table-circle", "1",
                                             "--plan",         (place.Path() / "plan").string()},
                                    "");
  ASSERT_EQ(run.run.status, 0) << run.errors;
  const std::size_t at = run.run.output.find("вместе с базовым отверстием:\n");
  ASSERT_NE(at, std::string::npos) << run.run.output;
  const Arguments command = ShellWords(run.run.output.substr(run.run.output.find('\n', at) + 1));
  const auto value = [&](const char* option) {
    const auto found = std::find(command.begin(), command.end(), option);
    return found == command.end() ? std::string() : *(found + 1);
  };
  EXPECT_EQ(value("--side"), "bottom");
  EXPECT_EQ(value("--panel"), "2x2");
  EXPECT_EQ(value("--skip-copies"), "2");
  const auto turned = RunWithArguments(melkan, Arguments(command.begin() + 1, command.end()), "");
  ASSERT_EQ(turned.run.status, 0) << turned.errors;
  const std::string job =
      ReadWholeFile(value("--plan") + "/B-R" + value("--rotate") + "--1.job").value_or("");
  std::vector<std::string> planned = JobDesignators(job);
  std::sort(planned.begin(), planned.end());
  EXPECT_EQ(planned, (std::vector<std::string>{"U2.1", "U2.3", "U2.4"}));
  // The job's answers: X, Y and the key of each element in turn.
  std::vector<double> answers;
  std::istringstream lines(job);
  for (std::string line; std::getline(lines, line);)
    if (line.find("(U2.") != std::string::npos && (line.ends_with(": X") || line.ends_with(": Y") ||
                                                   line.find("): ключ") != std::string::npos))
      answers.push_back(std::stod(line));
  ASSERT_EQ(answers.size(), 9u) << job;
  const std::vector<std::string> order = JobDesignators(job);
  const int turn = std::stoi(value("--rotate"));
  const double dx = std::stod(value("--offset")),
               dy = std::stod(value("--offset").substr(value("--offset").find(',') + 1));
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int copy = std::stoi(order[k].substr(3)) - 1;
    const std::vector<testing::Point> seen =
        testing::PadsOnTable(testing::DipPads(14, 7.62), 25 + (copy % 2) * 40, 20 + (copy / 2) * 40,
                             90, BoardSide::Bottom, turn, {dx, dy});
    const testing::Point centre = testing::Centre(seen);
    EXPECT_NEAR(answers[3 * k], centre.X, 1e-9) << order[k];
    EXPECT_NEAR(answers[3 * k + 1], centre.Y, 1e-9) << order[k];
    ASSERT_TRUE(testing::KeyOfPads(seen)) << order[k];
    EXPECT_EQ(answers[3 * k + 2], *testing::KeyOfPads(seen)) << order[k];
  }
}

// Two different ICs in one pocket of a job: the job's set-up sheet warns,
// and so does standard error; the plan is written all the same.
TEST(RunBoardPlan, WarnsOfTwoDifferentPartsInOnePocket) {
  melkan::MelkanMachine melkan;
  std::string parts = ReadWholeFile(Example("retro-melkan-parts.csv")).value_or("");
  parts.replace(parts.find("62256,5,6"), 9, "62256,4,5");
  ScratchDirectory place;
  std::ofstream(place.Path() / "parts.csv") << parts;
  const auto run = RunWithArguments(
      melkan,
      {"--import", Example("retro-board.pos"), "--parts", (place.Path() / "parts.csv").string(),
       "--base-hole", "5,5", "--name", "RETRO", "--table-circle", "2", "--plan", "plan"},
      "");
  ASSERT_EQ(run.run.status, 0) << run.errors;
  const std::string warning =
      "карман 4: разные детали 27C256 DIP-28_W15.24mm (U2) и 62256 DIP-28_W15.24mm (U4)";
  EXPECT_NE(run.errors.find("melkan: задание 1: " + warning + "\n"), std::string::npos)
      << run.errors;
}

// A board of more parts than one plan takes is refused at once, before
// anything is planned or written.
TEST(RunBoardPlan, RefusesABoardOfMorePartsThanAPlanTakes) {
  brel::BrelMachine brel;
  const auto run = RunWithArguments(
      brel, {"--import", "big.csv", "--parts", "parts.csv", "--base-hole", "0,0", "--plan", "plan"},
      "", [](const std::filesystem::path& directory) {
        std::ofstream positions(directory / "big.csv");
        positions << "Ref,Package,X,Y,Rot\n";
        for (int i = 0; i <= MaxPlanParts; ++i)
          positions << "U" << i << ",P," << 5 * (i % 50) << "," << 5 * (i / 50) << ",0\n";
        std::ofstream(directory / "parts.csv") << "Package,IcCode\nP,1\n";
      });
  EXPECT_EQ(run.run.status, 2);
  EXPECT_EQ(run.errors,
            "big.csv: деталей для этой машины 2001, а в один план их берётся не больше 2000 "
            "(100 заданий): разделите плату на части\nbrel: плата не импортирована\n");
  EXPECT_EQ(run.files.count("plan"), 0u);
}

// A plan whose files cannot all be written: the file named, nothing put
// in place (the directory as it was), status 1 and the console says so; a
// plan file over an input is refused.
TEST(RunBoardPlan, NamesTheFilesItCannotWrite) {
  vastor::VastorMachine vastor;
  const Arguments board = {"--import",       Example("board.pos"),
                           "--parts",        Example("vastor-parts.csv"),
                           "--base-hole",    "10,20",
                           "--name",         "PLATA",
                           "--table-circle", "2"};
  const auto with = [&board](Arguments more) {
    Arguments arguments = board;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  // The control program's name is taken by a directory.
  const auto blocked = RunWithArguments(
      vastor, with({"--plan", "plan"}), "",
      [](const std::filesystem::path& directory) {
        std::filesystem::create_directories(directory / "plan" / "PLATA-1.prg");
      },
      true);
  EXPECT_EQ(blocked.run.status, 1);
  EXPECT_NE(blocked.errors.find("Cannot write control program file plan/PLATA-1.prg: "),
            std::string::npos);
  EXPECT_NE(blocked.run.output.find("Cannot write control program file plan/PLATA-1.prg: "),
            std::string::npos);
  EXPECT_NE(blocked.run.output.find("План не записан: каталог plan оставлен как был.\n"),
            std::string::npos);
  EXPECT_EQ(blocked.run.output.find("Запуск заданий"), std::string::npos);
  // The directory is a file.
  const auto no_directory = RunWithArguments(
      vastor, with({"--plan", "plan"}), "",
      [](const std::filesystem::path& directory) { std::ofstream(directory / "plan") << "x"; });
  EXPECT_EQ(no_directory.run.status, 1);
  EXPECT_NE(no_directory.run.output.find("Cannot create plan directory plan: "), std::string::npos);
  EXPECT_EQ(no_directory.files.at("plan"), "x");
  // A plan file that would replace the position file.
  const auto over_input = RunWithArguments(
      vastor,
      {"--import", "PLATA-1.job", "--parts", Example("vastor-parts.csv"), "--base-hole", "10,20",
       "--name", "PLATA", "--table-circle", "2", "--plan", "."},
      "", [](const std::filesystem::path& directory) {
        std::filesystem::copy_file(Example("board.pos"), directory / "PLATA-1.job");
      });
  EXPECT_EQ(over_input.run.status, 2);
  EXPECT_EQ(over_input.files.size(), 1u);
}

TEST(RunBoardPlan, NamesItsFiles) {
  vastor::VastorMachine vastor;
  brel::BrelMachine brel;
  ImportOptions options;
  options.PositionsFile = "boards/retro.board.pos";
  options.ProgramName = Cp("ПЛАТА/2\tA");
  EXPECT_EQ(PlanName(brel, options), "retro.board");
  options.PositionsFile = "boards/re\x1btro\n.pos";
  EXPECT_EQ(PlanName(brel, options), "re_tro_");
  EXPECT_EQ(PlanName(vastor, options), "ПЛАТА_2_A");
  const PlanFileSet files = PlanFiles("out/", "B", 2);
  std::vector<std::string> paths, names;
  for (const PlanFile* file : files.All()) {
    paths.push_back(file->Path);
    names.push_back(file->Name);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "out/B-1.job", "out/B-1.prg", "out/B-1.svg", "out/B-1.bmp",
                       "out/B-1-setup.txt", "out/B-2.job", "out/B-2.prg", "out/B-2.svg",
                       "out/B-2.bmp", "out/B-2-setup.txt", "out/B-plan.svg", "out/B-setup.txt"}));
  EXPECT_EQ(files.Jobs[1].Report.Path, "out/B-2.bmp");
  EXPECT_EQ(files.Jobs[1].Report.Kind, "report");
  EXPECT_EQ(files.Find("B-setup.txt"), &files.SetupSheet);
  EXPECT_EQ(files.Find("B-3.job"), nullptr);
  EXPECT_EQ(PlanFiles("out", "B", 1).Overview.Path, "out/B-plan.svg");
  // A whole plan of any NAME, every job 1..K with all its files, and
  // nothing else, is one of an earlier run.
  std::reverse(names.begin(), names.end());
  EXPECT_TRUE(IsWholePlan(names));
  const std::vector<std::string> one = {
      "my board-1.job",       "my board-1.prg",    "my board-1.svg",    "my board-1.bmp",
      "my board-1-setup.txt", "my board-plan.svg", "my board-setup.txt"};
  EXPECT_TRUE(IsWholePlan(one));
  const auto without = [](std::vector<std::string> list, const std::string& name) {
    list.erase(std::find(list.begin(), list.end(), name));
    return list;
  };
  const auto with = [](std::vector<std::string> list, const std::string& name) {
    list.push_back(name);
    return list;
  };
  // Jobs 1 and 3, no job 2.
  std::vector<std::string> gap;
  const PlanFileSet three = PlanFiles("", "B", 3);
  for (const PlanFile* file : three.All())
    if (file->Name.rfind("B-2", 0) != 0) gap.push_back(file->Name);
  for (const std::vector<std::string>& not_whole : {
           std::vector<std::string>{},
           std::vector<std::string>{"logo-2024.svg", "meeting-setup.txt", "scan-1.bmp"},
           without(one, "my board-1.bmp"),
           with(one, "notes.txt"),
           with(without(one, "my board-1.job"), "other-1.job"),
           gap,
       })
    EXPECT_FALSE(IsWholePlan(not_whole)) << not_whole.size();
}

// What of the old content keeps a plan from replacing it, entry by entry.
TEST(RunBoardPlan, JudgesTheOldContentByItsRecord) {
  const PlanFileSet files = PlanFiles("plan", "B", 1);
  const auto entry = [](std::string name, EntryKind kind, bool recorded = false,
                        bool changed = false) {
    OldEntry old;
    old.Name = std::move(name);
    old.Kind = kind;
    old.Recorded = recorded;
    old.Changed = changed;
    return old;
  };
  const auto regular = EntryKind::Regular;
  const OldContent empty;
  OldContent earlier;
  const PlanFileSet old_files = PlanFiles("", "old board", 2);
  for (const PlanFile* file : old_files.All())
    earlier.Entries.push_back(entry(file->Name, regular));
  OldContent with_link = earlier;
  with_link.Entries[3].Kind = EntryKind::Link;
  OldContent recorded;
  recorded.Manifest = DirectoryManifest{};
  recorded.Entries = {entry(".pcb-manifest", regular), entry("B-1.job", regular, true),
                      entry("B-9.prg", regular, true)};
  OldContent changed = recorded;
  changed.Entries[1] = entry("B-1.job", regular, false, true);
  changed.Entries.push_back(entry("B-1.prg", EntryKind::Directory, false, true));
  changed.Entries.push_back(entry("B-1.svg", EntryKind::Link));
  changed.Entries.push_back(entry("notes.txt", regular));
  changed.Entries.push_back(entry(".pcb-keep12", EntryKind::Directory));
  OldContent unreadable_record = recorded;
  unreadable_record.Manifest.reset();
  const std::string not_of_a_plan = " is not a file of a plan";
  const struct {
    const char* what;
    const OldContent* old;
    std::vector<std::string> faults;
  } cases[] = {
      {"empty", &empty, {}},
      {"a whole plan without a record", &earlier, {}},
      {"a link in it",
       &with_link,
       {"Cannot write plan directory plan: old board-1.job" + not_of_a_plan,
        "Cannot write plan directory plan: old board-1.prg" + not_of_a_plan,
        "Cannot write plan directory plan: old board-1.svg" + not_of_a_plan,
        "Cannot write plan directory plan: old board-1.bmp" + not_of_a_plan,
        "Cannot write plan directory plan: old board-1-setup.txt" + not_of_a_plan,
        "Cannot write plan directory plan: old board-2.job" + not_of_a_plan,
        "Cannot write plan directory plan: old board-2.prg" + not_of_a_plan,
        "Cannot write plan directory plan: old board-2.svg" + not_of_a_plan,
        "Cannot write plan directory plan: old board-2.bmp" + not_of_a_plan,
        "Cannot write plan directory plan: old board-2-setup.txt" + not_of_a_plan,
        "Cannot write plan directory plan: old board-plan.svg" + not_of_a_plan,
        "Cannot write plan directory plan: old board-setup.txt" + not_of_a_plan}},
      {"recorded", &recorded, {}},
      {"changed",
       &changed,
       {"Cannot write plan directory plan: B-1.job was changed since a plan wrote it",
        "Cannot write control program file plan/B-1.prg: Is a directory",
        "Cannot write picture file plan/B-1.svg: not a regular file",
        "Cannot write plan directory plan: notes.txt" + not_of_a_plan,
        "Cannot write plan directory plan: .pcb-keep12" + not_of_a_plan}},
      {"a record that is none",
       &unreadable_record,
       {"Cannot write plan directory plan: .pcb-manifest" + not_of_a_plan,
        "Cannot write plan directory plan: B-1.job" + not_of_a_plan,
        "Cannot write plan directory plan: B-9.prg" + not_of_a_plan}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckOldContent(*c.old, files, "plan").Messages(), c.faults) << c.what;
}

}  // namespace
}  // namespace pcb
