// The job kept as an answer file: numbers that read back as the same double,
// and for each program a saved job that, fed back, gives the same run.
#include "machine/job_file.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "brel/brel_machine.hpp"
#include "example_jobs.hpp"
#include "machine/dialogue.hpp"
#include "melkan/melkan_machine.hpp"
#include "run_harness.hpp"
#include "suite/machine_list.hpp"
#include "text/console_limits.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "vastor/vastor_machine.hpp"

namespace pcb {
namespace {

using testing::RunWithArguments;

TEST(FormatAnswer, WritesTheShortestTextThatReadsBackTheSameDouble) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {12.5, "12.5"},
      {0.1, "0.1"},
      {250, "250"},
      {-3, "-3"},
      {1e300, "1e+300"},
      {-1e-7, "-1e-07"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {1234567.25, "1234567.25"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatAnswer(c.value), c.text);
    const std::optional<double> back = ParseReal(FormatAnswer(c.value));
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, c.value) << c.text;
    EXPECT_EQ(std::signbit(*back), std::signbit(c.value)) << c.text;
  }
}

// The run after the dialogue: from the last parameter table to the end.
std::string AfterTheDialogue(const Machine& program, const std::string& output) {
  const std::size_t table = output.rfind(Cp866ToUtf8(program.TableTitle()));
  return table == std::string::npos ? output : output.substr(table);
}

// The last parameter table, and the run from the route's visiting order on.
// Where the rows around the correction question break depends on whether
// the answers were shown as they came.
std::pair<std::string, std::string> TableAndRoute(const Machine& program,
                                                  const std::string& output) {
  const std::size_t table = output.rfind(Cp866ToUtf8(program.TableTitle()));
  const std::size_t question = output.find(Cp866ToUtf8(program.CorrectionQuestion()), table);
  const std::string heading = "координатного стола\n";
  const std::size_t route = output.find(heading, question);
  if (table == std::string::npos || route == std::string::npos) return {output, ""};
  return {output.substr(table, question - table), output.substr(route + heading.size())};
}

// A run with the answers of the job file `job` (--job), in a directory
// that holds that file; the file itself is left out of the files.
testing::CommandRunResult RunJobFile(Machine& program, const std::string& job,
                                     std::vector<std::string> arguments = {}) {
  arguments.insert(arguments.begin(), {"--job", "in.job"});
  auto result = RunWithArguments(
      program, arguments, "",
      [&](const std::filesystem::path& directory) { std::ofstream(directory / "in.job") << job; });
  result.files.erase("in.job");
  return result;
}

// Saves the job of `input`, feeds the saved file back on standard input and
// with --job, and expects the same table, route, listing, control program
// file and report; the saved file of the replays is the first one again.
std::string ExpectTheSavedJobGivesTheSameRun(Machine& program, const std::string& input) {
  const std::vector<std::string> arguments = {"--save-job", "job.txt", "--program", "job.prg"};
  const auto first = RunWithArguments(program, arguments, input);
  EXPECT_EQ(first.run.status, 0) << first.run.output;
  const std::string saved = first.files.count("job.txt") ? first.files.at("job.txt") : "";
  const auto second = RunWithArguments(program, arguments, saved);
  EXPECT_EQ(second.run.status, 0);
  EXPECT_EQ(AfterTheDialogue(program, second.run.output),
            AfterTheDialogue(program, first.run.output));
  EXPECT_EQ(second.files, first.files);
  const auto third = RunJobFile(program, saved, arguments);
  EXPECT_EQ(third.run.status, 0) << third.errors;
  EXPECT_EQ(third.errors, "");
  EXPECT_EQ(TableAndRoute(program, third.run.output), TableAndRoute(program, first.run.output));
  EXPECT_EQ(third.files, first.files);
  return saved;
}

TEST(SavedJob, BrelWritesCorrectionsForWhatOnlyACorrectionSets) {
  brel::BrelMachine program;
  // Element 2 moved outside the field, the base hole's code and key set, and
  // entry 5 above the count written, all by corrections.
  const std::string saved =
      ExpectTheSavedJobGivesTheSameRun(program,
                                       "2\n10 20\n30\n150\n12\n1\n100\n50\n5\n0\n"
                                       "1\n2\n300\n-5\n7\n0\n"
                                       "1\n0\n-3.5\n2\n3\n1\n"
                                       "1\n5\n1\n2\n3\n1\n"
                                       "-1\n1\n40.25\n60\n999\n0\n"
                                       "0\n\n\n");
  EXPECT_EQ(saved,
            "2   # количество микросхем\n"
            "-3.5 2   # базовое отверстие: X Y\n"
            "40.25   # микросхема 1: X\n"
            "60   # микросхема 1: Y\n"
            "999   # микросхема 1: код ИМС\n"
            "0   # микросхема 1: ключ вверх (0) или вниз (1)\n"
            "0   # микросхема 2: X\n"
            "0   # микросхема 2: Y\n"
            "7   # микросхема 2: код ИМС\n"
            "0   # микросхема 2: ключ вверх (0) или вниз (1)\n"
            "1   # есть ли ошибка (0 — нет, 1 — да)\n"
            "0   # номер микросхемы для исправления\n"
            "-3.5   # микросхема 0: X\n"
            "2   # микросхема 0: Y\n"
            "3   # микросхема 0: код ИМС\n"
            "1   # микросхема 0: ключ вверх (0) или вниз (1)\n"
            "1   # есть ли ошибка (0 — нет, 1 — да)\n"
            "2   # номер микросхемы для исправления\n"
            "300   # микросхема 2: X\n"
            "-5   # микросхема 2: Y\n"
            "7   # микросхема 2: код ИМС\n"
            "0   # микросхема 2: ключ вверх (0) или вниз (1)\n"
            "1   # есть ли ошибка (0 — нет, 1 — да)\n"
            "5   # номер микросхемы для исправления\n"
            "1   # микросхема 5: X\n"
            "2   # микросхема 5: Y\n"
            "3   # микросхема 5: код ИМС\n"
            "1   # микросхема 5: ключ вверх (0) или вниз (1)\n"
            "0   # есть ли ошибка (0 — нет, 1 — да)\n"
            "\n"
            "\n");
}

TEST(SavedJob, VastorAndMelkanWriteTheirDialogues) {
  vastor::VastorMachine vastor;
  EXPECT_EQ(ExpectTheSavedJobGivesTheSameRun(vastor,
                                             " PLATA 1 \n2\n10\n20\n2\n"
                                             "100\n50\n0.8\n12.5\n0\n2\n1\n0\n"
                                             "30\n150\n0.6\n20\n1\n3\n2\n"
                                             "1\n40\n60\n0.5\n15\n0\n3\n2\n5\n"
                                             "0\n\n\n"),
            " PLATA 1 \n"
            "2   # количество элементов\n"
            "10 20   # базовое отверстие: X Y\n"
            "2   # номер окружности стола\n"
            "100   # элемент 1: X\n"
            "50   # элемент 1: Y\n"
            "0.8   # элемент 1: диаметр вывода\n"
            "12.5   # элемент 1: расстояние между отверстиями\n"
            "0   # элемент 1: резистор (0) или перемычка (1)\n"
            "2   # элемент 1: диаметр корпуса\n"
            "1   # элемент 1: метод установки (1, 2, 3)\n"
            "0   # элемент 1: поворот на 0 (0) или 90 (1) градусов\n"
            "40   # элемент 2: X\n"
            "60   # элемент 2: Y\n"
            "0.5   # элемент 2: диаметр вывода\n"
            "15   # элемент 2: расстояние между отверстиями\n"
            "0   # элемент 2: резистор (0) или перемычка (1)\n"
            "3   # элемент 2: диаметр корпуса\n"
            "2   # элемент 2: метод установки (1, 2, 3)\n"
            "5   # элемент 2: поворот на 0 (0) или 90 (1) градусов\n"
            "0   # есть ли ошибка (0 — нет, 1 — да)\n"
            "\n"
            "\n");
  melkan::MelkanMachine melkan;
  EXPECT_EQ(
      ExpectTheSavedJobGivesTheSameRun(melkan, "PLATA\n1\n10 20\n1\n100\n50\n1\n3\n-4\n0\n0\n\n\n"),
      "PLATA\n"
      "1   # количество микросхем\n"
      "10 20   # базовое отверстие: X Y\n"
      "1   # номер окружности стола\n"
      "100   # микросхема 1: X\n"
      "50   # микросхема 1: Y\n"
      "1   # микросхема 1: ключ вверх (0) или вниз (1)\n"
      "3 -4   # микросхема 1: первый и последний карманы\n"
      "0   # микросхема 1: с контролем наличия (1) или без него (0)\n"
      "0   # есть ли ошибка (0 — нет, 1 — да)\n"
      "\n"
      "\n");
}

// Without elements a correction re-enters the base hole entry.
TEST(SavedJob, KeepsACorrectedBaseHoleEntryOfAJobWithoutElements) {
  vastor::VastorMachine vastor;
  EXPECT_EQ(ExpectTheSavedJobGivesTheSameRun(vastor,
                                             "P\n0\n300 -1\n1\n1\n5\n6\n0.5\n11\n1\n1\n0\n0\n\n\n"),
            "P\n"
            "0   # количество элементов\n"
            "5 6   # базовое отверстие: X Y\n"
            "1   # номер окружности стола\n"
            "1   # есть ли ошибка (0 — нет, 1 — да)\n"
            "5   # элемент 0: X\n"
            "6   # элемент 0: Y\n"
            "0.5   # элемент 0: диаметр вывода\n"
            "11   # элемент 0: расстояние между отверстиями\n"
            "1   # элемент 0: резистор (0) или перемычка (1)\n"
            "1   # элемент 0: метод установки (1, 2, 3)\n"
            "0   # элемент 0: поворот на 0 (0) или 90 (1) градусов\n"
            "0   # есть ли ошибка (0 — нет, 1 — да)\n"
            "\n"
            "\n");
  melkan::MelkanMachine melkan;
  EXPECT_EQ(
      ExpectTheSavedJobGivesTheSameRun(melkan, "P\n0\n300 -1\n1\n1\n5\n6\n1\n7 8\n1\n0\n\n\n"),
      "P\n"
      "0   # количество микросхем\n"
      "5 6   # базовое отверстие: X Y\n"
      "1   # номер окружности стола\n"
      "1   # есть ли ошибка (0 — нет, 1 — да)\n"
      "5   # микросхема 0: X\n"
      "6   # микросхема 0: Y\n"
      "1   # микросхема 0: ключ вверх (0) или вниз (1)\n"
      "7 8   # микросхема 0: первый и последний карманы\n"
      "1   # микросхема 0: с контролем наличия (1) или без него (0)\n"
      "0   # есть ли ошибка (0 — нет, 1 — да)\n"
      "\n"
      "\n");
}

// An element of a job from the board's design: its designator stands in
// the comments of its answers, the number of the element before it.
TEST(SavedJob, NamesTheDesignatorsOfAnImportedJob) {
  PlacementJob job;
  job.ElementCount = 2;
  job.BaseHole().X = 10;
  job.BaseHole().Y = 20;
  job.TableCircle = 2;
  job.ProgramName = "PLATA";
  job.Elements[1] = {.X = 30.48,
                     .Y = 61,
                     .LeadDiameter = 0.6,
                     .HoleSpacing = 12.7,
                     .ElementKind = 1,
                     .InsertMethod = 2};
  job.Elements[2] = {.X = 25.4,
                     .Y = 25.4,
                     .LeadDiameter = 0.6,
                     .HoleSpacing = 15.24,
                     .BodyDiameter = 2.5,
                     .InsertMethod = 1,
                     .Rotation = 1};
  job.Designators[1] = "W1";
  job.Designators[2] = "R1";
  vastor::VastorMachine vastor;
  EXPECT_EQ(SavedJob(vastor, job),
            "PLATA\n"
            "2   # количество элементов\n"
            "10 20   # базовое отверстие: X Y\n"
            "2   # номер окружности стола\n"
            "30.48   # элемент 1 (W1): X\n"
            "61   # элемент 1 (W1): Y\n"
            "0.6   # элемент 1 (W1): диаметр вывода\n"
            "12.7   # элемент 1 (W1): расстояние между отверстиями\n"
            "1   # элемент 1 (W1): резистор (0) или перемычка (1)\n"
            "2   # элемент 1 (W1): метод установки (1, 2, 3)\n"
            "0   # элемент 1 (W1): поворот на 0 (0) или 90 (1) градусов\n"
            "25.4   # элемент 2 (R1): X\n"
            "25.4   # элемент 2 (R1): Y\n"
            "0.6   # элемент 2 (R1): диаметр вывода\n"
            "15.24   # элемент 2 (R1): расстояние между отверстиями\n"
            "0   # элемент 2 (R1): резистор (0) или перемычка (1)\n"
            "2.5   # элемент 2 (R1): диаметр корпуса\n"
            "1   # элемент 2 (R1): метод установки (1, 2, 3)\n"
            "1   # элемент 2 (R1): поворот на 0 (0) или 90 (1) градусов\n"
            "0   # есть ли ошибка (0 — нет, 1 — да)\n"
            "\n\n");
  brel::BrelMachine brel;
  job.Elements[1] = {.X = 30.48, .Y = 61, .IcCode = 12};
  job.Elements[2] = {};
  job.Designators = {"", "U3"};
  job.ElementCount = 1;
  EXPECT_EQ(SavedJob(brel, job),
            "1   # количество микросхем\n"
            "10 20   # базовое отверстие: X Y\n"
            "30.48   # микросхема 1 (U3): X\n"
            "61   # микросхема 1 (U3): Y\n"
            "12   # микросхема 1 (U3): код ИМС\n"
            "0   # микросхема 1 (U3): ключ вверх (0) или вниз (1)\n"
            "0   # есть ли ошибка (0 — нет, 1 — да)\n"
            "\n\n");
}

// The longest designator an import takes, with the longest answers of
// every question (an import takes whole pockets 1..99 and orientations,
// kinds and presence checks of 0 or 1), keeps each line of
// the saved job within a typed line, so that the comments come back whole
// also through standard input; control characters of a designator reach
// the file as "?".
TEST(SavedJob, KeepsEveryLineWithinATypedLine) {
  const double longest = -2.2250738585072014e-308;  // 24 characters
  for (const ListedMachine& listed : ListedMachines()) {
    for (const double kind : {0.0, 1.0}) {
      PlacementJob job;
      job.ElementCount = MaxElements;
      job.ProgramName = "P";
      job.TableCircle = 2;
      for (int i = 0; i <= MaxElements; ++i) {
        Element& e = job.Elements[static_cast<std::size_t>(i)];
        for (double* field : {&e.X, &e.Y, &e.IcCode, &e.LeadDiameter, &e.HoleSpacing,
                              &e.BodyDiameter, &e.InsertMethod})
          *field = longest;
        e.KeyOrientation = e.Rotation = e.PresenceCheck = 1;
        e.FirstPocket = e.LastPocket = 99;
        e.ElementKind = kind;
        job.Designators[static_cast<std::size_t>(i)] = std::string(MaxDesignatorCharacters, 'W');
      }
      const std::string saved = SavedJob(*listed.Make(), job);
      std::size_t begin = 0;
      for (std::size_t end; (end = saved.find('\n', begin)) != std::string::npos; begin = end + 1)
        EXPECT_LE(Utf8ToCp866(saved.substr(begin, end - begin)).size(), MaxInputLine)
            << listed.Name << ": " << saved.substr(begin, end - begin);
    }
  }
  PlacementJob job;
  job.ElementCount = 1;
  job.Designators[1] = "U\x1b[2J\a1";
  EXPECT_NE(SavedJob(brel::BrelMachine(), job).find("# микросхема 1 (U?[2J?1): X\n"),
            std::string::npos);
}

// The program name of a job file goes into the control program and onto
// the console: its control characters as "?", nothing raw reaches either.
TEST(JobFile, ShowsTheControlCharactersOfAProgramNameHarmlessly) {
  vastor::VastorMachine vastor;
  const std::string job =
      "PL\x1b[2JATA\a\n0   # количество элементов\n10 20   # базовое отверстие: X Y\n"
      "2   # номер окружности стола\n0   # есть ли ошибка (0 — нет, 1 — да)\n\n\n";
  const auto result = RunJobFile(vastor, job, {"--program", "p.prg", "--program-format", "unix"});
  ASSERT_EQ(result.run.status, 0) << result.errors;
  EXPECT_EQ(result.files.at("p.prg"), "ИPL?[2JATA?\n01X01000Y02000S2\n");
  EXPECT_EQ(result.run.output.find('\x1b'), std::string::npos);
  EXPECT_EQ(result.run.output.find('\a'), std::string::npos);
}

// A saved job edited by hand and read with --job: a valid change is taken,
// an edit that shifts the answers or that a question refuses ends the run
// before anything starts, with the file's line.
TEST(JobFile, TakesAValidEditAndRefusesOneThatShiftsTheAnswers) {
  vastor::VastorMachine program;
  const auto typed = RunWithArguments(
      program, {"--save-job", "job.txt"},
      *testing::ReadWholeFile(std::string(PCB_EXAMPLES_DIR) + "/vastor-worked-example.txt"));
  const std::string saved = typed.files.at("job.txt");
  std::vector<std::string> lines;  // lines[0] is line 1
  for (std::size_t at = 0; at < saved.size();) {
    const std::size_t end = saved.find('\n', at);
    lines.push_back(saved.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 22u);
  ASSERT_EQ(lines[4], "30   # элемент 1: X");
  ASSERT_EQ(lines[8], "0   # элемент 1: резистор (0) или перемычка (1)");
  ASSERT_EQ(lines[9], "2.5   # элемент 1: диаметр корпуса");

  // One edit: line `line` replaced by `text`, deleted (`text` null), or
  // `text` inserted before it (`insert`).
  struct Edit {
    std::size_t line;
    const char* text;
    bool insert = false;
  };
  const auto edited = [&](const std::vector<Edit>& edits) {
    std::vector<std::string> out = lines;
    for (const Edit& e : edits) {
      if (e.insert)
        out.insert(out.begin() + static_cast<long>(e.line - 1), e.text);
      else if (e.text == nullptr)
        out.erase(out.begin() + static_cast<long>(e.line - 1));
      else
        out[e.line - 1] = e.text;
    }
    std::string text;
    for (const std::string& line : out) text += line + "\n";
    return text;
  };
  const std::string crlf = [&] {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }();
  const std::string taken;
  const struct {
    const char* what;
    std::string job;
    std::string error;  // empty: taken
  } cases[] = {
      {"a number changed", edited({{5, "40   # элемент 1: X"}}), taken},
      {"a designator", edited({{13, "100   # элемент 2 (W1): X"}}), taken},
      {"a byte order mark", "\xEF\xBB\xBF" + saved, taken},
      {"CR LF", crlf, taken},
      {"a blank line", edited({{5, "", true}}), taken},
      {"a line deleted", edited({{5, nullptr}}),
       "in.job:5: ответ помечен «элемент 1: Y», а спрашивается «элемент 1: X»"},
      {"a line added", edited({{7, "150   # элемент 1: Y", true}}),
       "in.job:7: ответ помечен «элемент 1: Y», а спрашивается «элемент 1: диаметр вывода»"},
      {"a resistor turned jumper", edited({{9, "1   # элемент 1: резистор (0) или перемычка (1)"}}),
       "in.job:10: ответ помечен «элемент 1: диаметр корпуса», а спрашивается "
       "«элемент 1: метод установки (1, 2, 3)»"},
      {"the name deleted", edited({{1, nullptr}}),
       "in.job:2: ответ помечен «базовое отверстие: X Y», а спрашивается «количество элементов»"},
      {"a comment before the name", edited({{1, "# плата 7", true}}),
       "in.job:2: у ответа нет пометки вопроса (ожидается «# количество элементов»)"},
      {"a refused answer", edited({{5, "300   # элемент 1: X"}}),
       "in.job:5: «300» не годится в ответ на вопрос «элемент 1: X»"},
      {"a count not whole", edited({{2, "2.0   # количество элементов"}}),
       "in.job:2: «2.0» не годится в ответ на вопрос «количество элементов»"},
      {"no comment", edited({{5, "30"}}),
       "in.job:5: у ответа нет пометки вопроса (ожидается «# элемент 1: X»)"},
      {"no answer", edited({{5, "   # элемент 1: X"}}),
       "in.job:5: нет ответа на вопрос «элемент 1: X»"},
      {"two answers", edited({{5, "30 40   # элемент 1: X"}}),
       "in.job:5: после ответа на вопрос «элемент 1: X» лишнее: «40»"},
      {"cut short", edited({{22, nullptr}, {21, nullptr}, {20, nullptr}}),
       "in.job: файл закончился раньше задания: нет ответа на вопрос "
       "«есть ли ошибка (0 — нет, 1 — да)»"},
      {"a line after the end", saved + "5\n", "in.job:23: лишняя строка после конца задания: «5»"},
      {"not UTF-8", edited({{6, "150   # \xFF"}}), "in.job:6: строка не в кодировке UTF-8"},
  };
  const auto plain = RunJobFile(program, saved);
  ASSERT_EQ(plain.run.status, 0) << plain.errors;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = RunJobFile(program, c.job);
    if (c.error.empty()) {
      EXPECT_EQ(result.run.status, 0);
      EXPECT_EQ(result.errors, "");
      if (std::string(c.what) != "a number changed") {
        EXPECT_EQ(TableAndRoute(program, result.run.output),
                  TableAndRoute(program, plain.run.output));
      }
      continue;
    }
    EXPECT_EQ(result.run.status, 2);
    EXPECT_EQ(result.errors, c.error + "\n");
    EXPECT_EQ(result.run.output, "");
    EXPECT_TRUE(result.run.starts.empty());
    EXPECT_TRUE(result.files.empty());
  }
  // The changed number is the one in the table.
  const auto changed = RunJobFile(program, edited({{5, "40   # элемент 1: X"}}));
  EXPECT_NE(changed.run.output.find("\n  1      40   150    0.60"), std::string::npos);

  const auto missing = RunWithArguments(program, {"--job", "none.job"}, "");
  EXPECT_EQ(missing.run.status, 2);
  EXPECT_EQ(missing.errors, "none.job: файл не открывается: No such file or directory\n");
}

// What a --job run shows: each answer behind its prompt, as typed at a
// terminal; the pauses still wait for Enter at the console.
TEST(JobFile, ShowsTheAnswersBehindTheirPrompts) {
  brel::BrelMachine program;
  const std::string job =
      "1   # количество микросхем\n"
      "10 20   # базовое отверстие: X Y\n"
      "\n"
      "40   # микросхема 1 (U3): X\n"
      "60   # микросхема 1 (U3): Y\n"
      "7   # микросхема 1 (U3): код ИМС\n"
      "0   # микросхема 1 (U3): ключ вверх (0) или вниз (1)\n"
      "0   # есть ли ошибка (0 — нет, 1 — да)\n";
  const auto result = RunJobFile(program, job);
  EXPECT_EQ(result.run.status, 0) << result.errors;
  EXPECT_EQ(result.run.output.substr(0, result.run.output.find("\n           Параметры")),
            "\f"
            "Введите количество микросхем : 1\n"
            "Введите координаты базового отверстия Х Y : 10 20\n"
            "Введите координаты микросхемы No1 по оси X : \n"
            "40\n"
            "Введите координаты микросхемы No1 по оси Y : 60\n"
            "Введите кодирование типа ИМС в кодовой планке касеты [0...999] : 7\n"
            "Микросхема расположена ключом вверх (0) или ключом вниз (1)? 0\n");
  testing::ExpectCompletedRun(result.run);
}

// A job typed or piped on standard input: a byte order mark that an editor
// put at the start of the file is no part of the first answer.
TEST(SavedJob, ReadsAJobWithAByteOrderMarkOnStandardInput) {
  for (const auto& example : testing::ExampleJobs()) {
    SCOPED_TRACE(example.file);
    const auto plain = RunWithArguments(*example.machine, {"--program", "p.prg"}, example.input);
    const auto marked =
        RunWithArguments(*example.machine, {"--program", "p.prg"}, "\xEF\xBB\xBF" + example.input);
    EXPECT_EQ(marked.run.output, plain.run.output);
    EXPECT_EQ(marked.files, plain.files);
  }
}

TEST(SavedJob, TheExampleJobsComeBackTheSame) {
  for (const auto& example : testing::ExampleJobs()) {
    SCOPED_TRACE(example.file);
    ExpectTheSavedJobGivesTheSameRun(*example.machine, example.input);
  }
}

}  // namespace
}  // namespace pcb
