/*
 * Checks the Melkan machine at two levels: the texts it makes from a finished job, and whole runs
 * driven by typed answers. For the first, short IC records become a job, the control program is
 * built in a given order, and its lines are converted from code page 866 to be compared with the
 * literals here. The whole runs feed a string of answers to the program and compare the complete
 * screen output, so a changed prompt, refusal or line break shows up as a failure.
 */
#include <gtest/gtest.h>

#include <vector>

#include "io/report_bitmap.hpp"
#include "melkan/melkan_machine.hpp"
#include "model/control_program.hpp"
#include "model/job_builder.hpp"
#include "model/route_order.hpp"
#include "run/run_harness.hpp"
#include "text/cp866.hpp"

namespace pcb::melkan {
namespace {

using pcb::testing::RunProgram;

// One IC as a test case needs it. All fields are doubles, the pockets and the presence choice too,
// so that cases can hold values such as 2.6 or 0.5 and show how they are rounded or compared.
struct Ic {
  double x, y, first, last, presence;
};

// Fields that Ic does not carry stay 0, so the table rows of these jobs read "ключ вверх". The ICs
// are numbered from 1 in the order given; entry 0 is the base hole.
PlacementJob JobOf(const std::string& name, double base_x, double base_y,
                   const std::vector<Ic>& ics) {
  std::vector<Element> elements;
  for (const Ic& ic : ics) {
    Element e = testing::At(ic.x, ic.y);
    e.FirstPocket = ic.first;
    e.LastPocket = ic.last;
    e.PresenceCheck = ic.presence;
    elements.push_back(e);
  }
  return testing::JobOf(testing::At(base_x, base_y), elements, name);
}

// Builds the control program for the ICs in the given order, which holds their numbers from 1.
// Each number moves up one place because route[0] belongs to the base hole: {2, 1} becomes
// route[1] = 2 and route[2] = 1.
std::vector<std::string> ProgramLines(const PlacementJob& job, const std::vector<int>& order) {
  RouteOrder route{};
  route[0] = 17;  // the builder starts the route at the base hole
  for (std::size_t k = 0; k < order.size(); ++k) route[k + 1] = static_cast<std::int16_t>(order[k]);
  ControlProgram program;
  MelkanMachine().BuildControlProgram(job, route, program);
  // The builder changes the caller's route: the 17 put there above must have been replaced by 0.
  EXPECT_EQ(route[0], 0);
  std::vector<std::string> lines;
  for (int k = 0; k < program.LineCount(); ++k)
    lines.push_back(Cp866ToUtf8(program.Line(k).Text()));
  return lines;
}

// Coordinates are written in hundredths, zero-filled to six digits: the base hole's X of 10
// becomes 1000, then X001000. The order {2, 1} puts the IC at (100, 50) first, and only the IC
// with presence 1 gets the closing AC.
TEST(MelkanControlProgram, WorkedExample) {
  const auto job = JobOf("PLATA", 10, 20, {{30, 150, 3, 4, 1}, {100, 50, 1, 2, 0}});
  EXPECT_EQ(ProgramLines(job, {2, 1}),
            (std::vector<std::string>{"PLATA", "01X001000Y002000", "X010000Y005000Z01Z02",
                                      "X003000Y015000Z03Z04AC"}));
}

// The ICs are placed in reverse, so the first IC line must be IC 20 at (200, 100) and the last one
// IC 1.
TEST(MelkanControlProgram, TwentyIcsFillAllSlots) {
  std::vector<Ic> ics;
  std::vector<int> order;
  for (int i = 1; i <= 20; ++i) {
    ics.push_back({10.0 * i, 5.0 * i, static_cast<double>(i), 0, 1});
    order.push_back(21 - i);
  }
  const auto lines = ProgramLines(JobOf("P", 0, 250, ics), order);
  // The name, the base hole and 20 ICs make 22 lines. A wrong count ends the test here, before the
  // indexing below could run past the vector.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[1], "01X000000Y025000");
  EXPECT_EQ(lines[2], "X020000Y010000Z20Z00AC");
  EXPECT_EQ(lines[21], "X001000Y000500Z01Z00AC");
}

// One IC with the pockets and the presence choice of each case: its table
// row and its control program line.
TEST(Melkan, PocketsAndPresenceCheck) {
  const struct {
    Ic ic;
    const char* row;
    const char* line;
  } cases[] = {
      {{30, 150, 7, 3, 1},
       "    1      30     150     ключ вверх         7      3              с контролем ",
       "X003000Y015000Z07Z03AC"},
      {{30, 150, 2.6, -1, 0},
       "    1      30     150     ключ вверх         3     -1              без контроля",
       "X003000Y015000Z03Z-1"},
      {{30, 150, 123, 4, 1},
       "    1      30     150     ключ вверх       123      4              с контролем ",
       "X003000Y015000Z123Z04AC"},
      {{250, 0, -0.2, 99.5, 0},
       "    1     250       0     ключ вверх        -0    100              без контроля",
       "X025000Y000000Z-0Z100"},
      {{0.004, 249.996, 1, 2, 0.5},
       "    1       0     250     ключ вверх         1      2              без контроля",
       "X000000Y025000Z01Z02"},
  };
  // The row and the line round separately: an X of 0.004 is 0.4 hundredths and gives 000000, while
  // a Y of 249.996 is 24999.6 and gives 025000. Two digits are a minimum for pockets, so 123 stays
  // whole and 99.5 becomes 100. A presence of 0.5 counts as no check.
  for (const auto& c : cases) {
    const auto job = JobOf("", 0, 0, {c.ic});
    EXPECT_EQ(Cp866ToUtf8(MelkanMachine().TableRow(job, 1)), c.row);
    EXPECT_EQ(ProgramLines(job, {1}), (std::vector<std::string>{"", "01X000000Y000000", c.line}));
  }
}

// The length is taken before the conversion, since code page 866 has one byte per character and
// UTF-8 has two for a Cyrillic letter. 80 characters and the newline make 81.
TEST(Melkan, TableHeaderFillsItsRow) {
  const std::string header = MelkanMachine().TableHeader();
  ASSERT_EQ(header.size(), 81u);
  EXPECT_EQ(header.back(), '\n');
  EXPECT_EQ(Cp866ToUtf8(header),
            "номер м/с   по X  по Y  угол установки   номера карманов ИМС    "
            "контроль наличия\n");
}

// A whole run from a file, so the answers are not echoed: the table circle
// refused twice, the pockets of IC 1 on two lines, its presence choice
// refused once, and one correction, which re-enters the last IC and whose
// pocket line starts with a token that is no number.
TEST(Melkan, RunsAJobWithRefusalsAndACorrection) {
  MelkanMachine program;
  // Circles 0 and 4.5 are refused and 2.5 is taken. In the correction "x 5" is dropped as a whole
  // line: the 5 is not kept as a first pocket, and the next line gives 7 and 3.
  const auto run = RunProgram(program,
                              "PLATA\n2\n10 20\n0\n4.5\n2.5\n"
                              "30\n150\n1\n3\n4\n2\n1\n"
                              "100\n50\n0\n1 2\n0\n"
                              "1\n120\n60\n1\nx 5\n7 3\n1\n"
                              "0\n\n\n");
  // The screen breaks lines after 80 characters, even inside a word, and the count runs on from
  // one prompt to the next. Rewording a prompt therefore shifts the breaks in the text after it.
  EXPECT_EQ(run.output,
            "\f"
            R"(Введите имя программы : Введите количество микросхем : Введите координаты базово
го отверстия Х Y : Задайте номер окружности стола :Задайте номер окружности стол
а :Задайте номер окружности стола :Введите координаты микросхемы No1 по оси X : 
Введите координаты микросхемы No1 по оси Y : Микросхема расположена ключом вверх
 (0) или ключом вниз (1)? Введите номер первого и последнего карманов расположен
ия ИМС данного типа : Микросхему установить с контролем наличия (1) или без конт
роля наличия (0)? Микросхему установить с контролем наличия (1) или без контроля
 наличия (0)? Введите координаты микросхемы No2 по оси X : Введите координаты ми
кросхемы No2 по оси Y : Микросхема расположена ключом вверх (0) или ключом вниз 
(1)? Введите номер первого и последнего карманов расположения ИМС данного типа :
 Микросхему установить с контролем наличия (1) или без контроля наличия (0)? 
           Параметры установки микросхем

номер м/с   по X  по Y  угол установки   номера карманов ИМС    контроль наличия

    1      30     150     ключ вниз          3      4              с контролем 
    2     100      50     ключ вверх         1      2              без контроля

Есть ли ошибка в параметрах установки микросхем? (0-нет, 1-да)Введите координаты
 микросхемы No2 по оси X : Введите координаты микросхемы No2 по оси Y : Микросхе
ма расположена ключом вверх (0) или ключом вниз (1)? Введите номер первого и пос
леднего карманов расположения ИМС данного типа : Введите номер первого и последн
его карманов расположения ИМС данного типа : Микросхему установить с контролем н
аличия (1) или без контроля наличия (0)? 
           Параметры установки микросхем

номер м/с   по X  по Y  угол установки   номера карманов ИМС    контроль наличия

    1      30     150     ключ вниз          3      4              с контролем 
    2     120      60     ключ вниз          7      3              с контролем 

Есть ли ошибка в параметрах установки микросхем? (0-нет, 1-да)      Оптимизирова
нный путь координатного стола
   2   1
PLATA
01X001000Y002000
X012000Y006000Z07Z03AC
X003000Y015000Z03Z04AC
Длина оптимизированного пути :    210

press enter key to continue
)");
  testing::ExpectCompletedRun(run);
}

// No IC: the table has no rows, and a correction re-enters entry 0, whose
// X and Y are checked and replace the base hole.  The empty name is an empty
// first line of the program.
TEST(Melkan, CorrectsTheBaseHoleWhenThereIsNoIc) {
  MelkanMachine program;
  // The base hole is taken as typed, -5 300, but in the correction an X of 260 is refused and 12.5
  // taken, which ends up as X001250. The line "9 9" costs one refusal, not two: the rest of a
  // refused line is not used as the next answer.
  const auto run = RunProgram(program, "\n0\n-5 300\n1\n1\n260\n12.5\n0\n9 9\n0\n5 6\n1\n0\n\n\n");
  EXPECT_EQ(run.output,
            "\f"
            R"(Введите имя программы : Введите количество микросхем : Введите координаты базово
го отверстия Х Y : Задайте номер окружности стола :
           Параметры установки микросхем

номер м/с   по X  по Y  угол установки   номера карманов ИМС    контроль наличия


Есть ли ошибка в параметрах установки микросхем? (0-нет, 1-да)Введите координаты
 микросхемы No0 по оси X : Введите координаты микросхемы No0 по оси X : Введите 
координаты микросхемы No0 по оси Y : Микросхема расположена ключом вверх (0) или
 ключом вниз (1)? Микросхема расположена ключом вверх (0) или ключом вниз (1)? В
ведите номер первого и последнего карманов расположения ИМС данного типа : Микро
схему установить с контролем наличия (1) или без контроля наличия (0)? 
           Параметры установки микросхем

номер м/с   по X  по Y  угол установки   номера карманов ИМС    контроль наличия


Есть ли ошибка в параметрах установки микросхем? (0-нет, 1-да)      Оптимизирова
нный путь координатного стола


01X001250Y000000
Длина оптимизированного пути :      0

press enter key to continue
)");
  EXPECT_EQ(run.status, 0);
  // The report has its full size even when no IC was placed.
  EXPECT_EQ(run.report.size(), ReportSize);
}

// Input may end before the first answer or halfway through a pair: in the second case the first
// pocket, 5, is read and the last one never comes. Either way the closing message starts on a new
// line.
TEST(Melkan, StopsWhenTheInputEndsBeforeTheJobIsComplete) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"",
       "\fВведите имя программы : \nВвод закончился, задание введено не "
       "полностью.\n"},
      // Between the two pocket numbers.
      {"P\n1\n10 20\n2\n30\n40\n0\n5\n",
       "\f"
       R"(Введите имя программы : Введите количество микросхем : Введите координаты базово
го отверстия Х Y : Задайте номер окружности стола :Введите координаты микросхемы
 No1 по оси X : Введите координаты микросхемы No1 по оси Y : Микросхема располож
ена ключом вверх (0) или ключом вниз (1)? Введите номер первого и последнего кар
манов расположения ИМС данного типа : 
Ввод закончился, задание введено не полностью.
)"},
  };
  for (const auto& c : cases) {
    // A new machine for each case, so that nothing from an aborted run carries over.
    MelkanMachine program;
    const auto run = RunProgram(program, c.input);
    EXPECT_EQ(run.output, c.output);
    testing::ExpectEndedDuringTheDialogue(run);
  }
}

}  // namespace
}  // namespace pcb::melkan
