#include <gtest/gtest.h>

#include "brel/brel_machine.hpp"
#include "io/report_bitmap.hpp"
#include "model/control_program.hpp"
#include "model/route_order.hpp"
#include "run/run_harness.hpp"
#include "text/cp866.hpp"

namespace pcb::brel {
namespace {

using pcb::testing::RunProgram;

// The worked example: two ICs, the table checked and accepted at once.  The
// job comes from a file, so the answers are not echoed and each prompt
// follows the one before it on the 80-column console.
TEST(Brel, RunsTheWorkedExample) {
  BrelMachine program;
  const auto run = RunProgram(program, "2\n10 20\n30\n150\n12\n1\n100\n50\n5\n0\n0\n\n\n");
  EXPECT_EQ(run.output,
            "\f"
            R"(Введите количество микросхем : Введите координаты базового отверстия Х Y : Введи
те координаты микросхемы No1 по оси X : Введите координаты микросхемы No1 по оси
 Y : Введите кодирование типа ИМС в кодовой планке касеты [0...999] : Микросхема
 расположена ключом вверх (0) или ключом вниз (1)? Введите координаты микросхемы
 No2 по оси X : Введите координаты микросхемы No2 по оси Y : Введите кодирование
 типа ИМС в кодовой планке касеты [0...999] : Микросхема расположена ключом ввер
х (0) или ключом вниз (1)? 
           Параметры установки микросхем

номер м/с    по X   по Y  код ИМС  угол установки
    1        30      150     12       ключ вниз
    2       100       50      5       ключ вверх

Есть ли ошибка в координатах микросхем? (0-нет, 1-да)      Оптимизированный путь
 координатного стола
   2   1
X+0013Y+0026SСУ2ПСПУС
X+0126Y+0042V005SПСПУС
X-0100Y+0142V012RПСПУС
X-0026Y-0184SСУ2ПСKHПУС
Длина оптимизированного пути :    200

press enter key to continue
)");
  testing::ExpectCompletedRun(run);
}

// Refused and malformed answers are asked again with the same prompt; a
// correction takes X and Y unchecked, and element 0 is the base hole.
TEST(Brel, AsksAgainAndCorrects) {
  BrelMachine program;
  const auto run = RunProgram(program,
                              "abc 5\n21\n2\n1 x\n10\n20\n"
                              "250.01\n30\n-1\n150\n999.5\n12\n0.5\n1\n"
                              "100\n50\n5\n0\n"
                              "1\n21\n2\n300\n-5\n7\n0\n"
                              "-2\n0\n-3.5\n2\n0\n1\n"
                              "0\n\n");
  EXPECT_EQ(run.output,
            "\f"
            R"(Введите количество микросхем : Введите количество микросхем : Введите количество
 микросхем : Введите координаты базового отверстия Х Y : Введите координаты базо
вого отверстия Х Y : Введите координаты микросхемы No1 по оси X : Введите коорди
наты микросхемы No1 по оси X : Введите координаты микросхемы No1 по оси Y : Введ
ите координаты микросхемы No1 по оси Y : Введите кодирование типа ИМС в кодовой 
планке касеты [0...999] : Введите кодирование типа ИМС в кодовой планке касеты [
0...999] : Микросхема расположена ключом вверх (0) или ключом вниз (1)? Микросхе
ма расположена ключом вверх (0) или ключом вниз (1)? Введите координаты микросхе
мы No2 по оси X : Введите координаты микросхемы No2 по оси Y : Введите кодирован
ие типа ИМС в кодовой планке касеты [0...999] : Микросхема расположена ключом вв
ерх (0) или ключом вниз (1)? 
           Параметры установки микросхем

номер м/с    по X   по Y  код ИМС  угол установки
    1        30      150     12       ключ вниз
    2       100       50      5       ключ вверх

Есть ли ошибка в координатах микросхем? (0-нет, 1-да)Введите номер микросхемы с 
ошибочными параметрами :Введите номер микросхемы с ошибочными параметрами :Введи
те координаты микросхемы No2 по оси X : Введите координаты микросхемы No2 по оси
 Y : Введите кодирование типа ИМС в кодовой планке касеты [0...999] : Микросхема
 расположена ключом вверх (0) или ключом вниз (1)? 
           Параметры установки микросхем

номер м/с    по X   по Y  код ИМС  угол установки
    1        30      150     12       ключ вниз
    2       300       -5      7       ключ вверх

Есть ли ошибка в координатах микросхем? (0-нет, 1-да)Введите номер микросхемы с 
ошибочными параметрами :Введите координаты микросхемы No0 по оси X : Введите коо
рдинаты микросхемы No0 по оси Y : Введите кодирование типа ИМС в кодовой планке 
касеты [0...999] : Микросхема расположена ключом вверх (0) или ключом вниз (1)? 

           Параметры установки микросхем

номер м/с    по X   по Y  код ИМС  угол установки
    1        30      150     12       ключ вниз
    2       300       -5      7       ключ вверх

Есть ли ошибка в координатах микросхем? (0-нет, 1-да)      Оптимизированный путь
 координатного стола
   1   2
X-0004Y+0002SСУ2ПСПУС
X+0046Y+0211V012RПСПУС
X+0384Y-0221V007SПСПУС
X-0433Y-0010SСУ2ПСKHПУС
Длина оптимизированного пути :    420

press enter key to continue
)");
  EXPECT_EQ(run.status, 0);
}

TEST(Brel, StopsWhenTheInputEndsBeforeTheJobIsComplete) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"",
       "\fВведите количество микросхем : \nВвод закончился, задание введено "
       "не полностью.\n"},
      {"1\n10\n",
       "\fВведите количество микросхем : Введите координаты "
       "базового отверстия Х Y : \nВвод закончился, задание "
       "введено не полностью.\n"},
  };
  for (const auto& c : cases) {
    BrelMachine program;
    const auto run = RunProgram(program, c.input);
    EXPECT_EQ(run.output, c.output);
    testing::ExpectEndedDuringTheDialogue(run);
  }
}

TEST(Brel, EndsOnAGraphicsFailureWithoutAReport) {
  BrelMachine program;
  const auto run = RunProgram(program, "0\n0 0\n0\n\n", 3);
  const std::string tail = "press enter key to continue\nGraphics error:screen failure 3\n";
  ASSERT_GE(run.output.size(), tail.size());
  EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.starts.size(), 1u);
  EXPECT_FALSE(run.report_written);
}

TEST(DistanceField, WritesAQuotientBySevenAndTheRoundedRemainder) {
  const struct {
    double d;
    const char* text;
  } cases[] = {
      {13.6, "0017"}, {6.5, "0007"}, {100, "0142"},   {250, "0355"}, {0, "0000"},
      {14, "0020"},   {3.5, "0004"}, {7000, "10000"}, {6.4, "0006"},
  };
  for (const auto& c : cases) EXPECT_EQ(DistanceField(c.d), c.text) << c.d;
  // However large, the field is digits.
  const std::string far = DistanceField(1e308 * 10);
  EXPECT_EQ(far.find_first_not_of("0123456789"), std::string::npos);
}

struct Ic {
  double x, y, code, key;
};

ControlProgram ProgramFor(double base_x, double base_y, const std::vector<Ic>& ics,
                          const std::vector<int>& order) {
  PlacementJob job;
  job.BaseHole().X = base_x;
  job.BaseHole().Y = base_y;
  job.ElementCount = static_cast<std::int16_t>(ics.size());
  for (std::size_t i = 0; i < ics.size(); ++i) {
    Element& e = job.Elements[i + 1];
    e.X = ics[i].x;
    e.Y = ics[i].y;
    e.IcCode = ics[i].code;
    e.KeyOrientation = ics[i].key;
  }
  RouteOrder route{};
  route[0] = 17;  // set to the base hole by the builder
  for (std::size_t k = 0; k < order.size(); ++k) route[k + 1] = static_cast<std::int16_t>(order[k]);
  ControlProgram program;
  BrelMachine().BuildControlProgram(job, route, program);
  EXPECT_EQ(route[0], 0);
  return program;
}

std::vector<std::string> Lines(const ControlProgram& program) {
  std::vector<std::string> lines;
  for (int k = 0; k < program.LineCount(); ++k)
    lines.push_back(Cp866ToUtf8(program.Line(k).Text()));
  return lines;
}

TEST(BrelControlProgram, MovesRelativelyFromTheBaseHoleAndBack) {
  const auto program = ProgramFor(10, 20, {{30, 150, 12, 1}, {100, 50, 5, 0}}, {2, 1});
  EXPECT_EQ(Lines(program),
            (std::vector<std::string>{"X+0013Y+0026SСУ2ПСПУС", "X+0126Y+0042V005SПСПУС",
                                      "X-0100Y+0142V012RПСПУС", "X-0026Y-0184SСУ2ПСKHПУС"}));
  // The literals are these code page 866 bytes.
  EXPECT_EQ(program.Line(0).Text().substr(12), "\x53\x91\x93\x32\x8F\x91\x8F\x93\x91");
  EXPECT_EQ(program.Line(1).Text().substr(16), "\x53\x8F\x91\x8F\x93\x91");
  EXPECT_EQ(program.Line(2).Text().substr(16), "\x52\x8F\x91\x8F\x93\x91");
  EXPECT_EQ(program.Line(3).Text().substr(12), "\x53\x91\x93\x32\x8F\x91\x4B\x48\x8F\x93\x91");
}

TEST(BrelControlProgram, EdgeCases) {
  EXPECT_EQ(Lines(ProgramFor(0, 0, {}, {})),
            (std::vector<std::string>{"X+0000Y+0000SСУ2ПСПУС", "X-0000Y-0000SСУ2ПСKHПУС"}));
  // Same X on both ends of a move; a code of 12.5; the last IC lies left of
  // and below the base hole.
  EXPECT_EQ(Lines(ProgramFor(50, 60, {{50, 73.6, 12.5, 1}, {20, 10, 7, 0}}, {1, 2})),
            (std::vector<std::string>{"X+0071Y+0084SСУ2ПСПУС", "X+0000Y+0017V013RПСПУС",
                                      "X-0042Y-0091V007SПСПУС", "X-0042Y-0071SСУ2ПСKHПУС"}));
  // A base hole left of or below the field: the sign follows the coordinate.
  EXPECT_EQ(Lines(ProgramFor(-10, -0.0, {}, {}))[0], "X-0013Y+0000SСУ2ПСПУС");
}

TEST(BrelControlProgram, TwentyIcsFillAllSlots) {
  std::vector<Ic> ics;
  std::vector<int> order;
  for (int i = 1; i <= 20; ++i) {
    ics.push_back({10.0 * i, 5.0 * i, static_cast<double>(i), 0});
    order.push_back(i);
  }
  const auto lines = Lines(ProgramFor(0, 0, ics, order));
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[1], "X+0013Y+0005V001SПСПУС");
  EXPECT_EQ(lines[20], "X+0013Y+0005V020SПСПУС");
  EXPECT_EQ(lines[21], "X-0284Y-0142SСУ2ПСKHПУС");
}

}  // namespace
}  // namespace pcb::brel
