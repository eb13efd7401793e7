#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/console.hpp"
#include "io/graphics_screen.hpp"
#include "io/report_bitmap.hpp"
#include "job_builder.hpp"
#include "model/control_program.hpp"
#include "model/route_order.hpp"
#include "run_harness.hpp"
#include "text/console_limits.hpp"
#include "text/cp866.hpp"
#include "vastor/vastor_machine.hpp"

namespace pcb::vastor {
namespace {

using pcb::testing::RunProgram;

// A small job typed from a file, so the answers are not echoed: a refused
// table circle, a resistor whose method menu is refused once and then
// answered 2.5 (no method text in its row), a jumper, and one correction that
// re-enters the last element as a resistor, with a refused hole spacing.
TEST(Vastor, RunsAJobWithRefusalsAJumperAndACorrection) {
  VastorMachine program;
  const auto run = RunProgram(program,
                              "PLATA-7\n2\n10 20\n0\n2\n"
                              "30\n150\n0.6\n12.5\n0\n2.5\n0\n2.5\n0\n"
                              "100\n50\n0.6\n10.5\n1\n2\n1\n"
                              "1\n100\n50\n0.6\n10.4\n30\n0\n4\n3\n5\n"
                              "0\n\n\n");
  EXPECT_EQ(run.output,
            "\f"
            R"(Введите имя программы : Введите количество ЭРЭ : Введите координаты базового отв
ерстия Х Y : Задайте номер окружности стола :Задайте номер окружности стола :Вве
дите координаты ЭРЭ No1 по оси X : Введите координаты ЭРЭ No1 по оси Y : Введите
 диаметр вывода : Введите расстояние между монтажными отверстиями (от 10.5 до 50
) : Устанавливаемый элемент резистор (0) или перемычка (1)? Введите диаметр корп
уса резистора : Установка ведется : 
       1 - с контролем наличия;
       2 - без контроля наличия;
       3 - с переносом локальной СК?
Установка ведется : 
       1 - с контролем наличия;
       2 - без контроля наличия;
       3 - с переносом локальной СК?
Введите угол поворота элемента 0(0) или 90(1) градусов : Введите координаты ЭРЭ 
No2 по оси X : Введите координаты ЭРЭ No2 по оси Y : Введите диаметр вывода : Вв
едите расстояние между монтажными отверстиями (от 10.5 до 50) : Устанавливаемый 
элемент резистор (0) или перемычка (1)? Установка ведется : 
       1 - с контролем наличия;
       2 - без контроля наличия;
       3 - с переносом локальной СК?
Введите угол поворота элемента 0(0) или 90(1) градусов : 
           Параметры установки элементов

номер  по X  по Y  диаметр  расстояние  резистор  диаметр  метод  угол установки
                   вывода   м-ду отв.   перемычка  рез-ра  уст-ки               
  1      30   150    0.60     12.500   резистор    2.50   0
  2     100    50    0.60     10.500   перемычка     -       нет     90

Есть ли ошибка в координатах микросхем? (0-нет, 1-да)Введите координаты ЭРЭ No2 
по оси X : Введите координаты ЭРЭ No2 по оси Y : Введите диаметр вывода : Введит
е расстояние между монтажными отверстиями (от 10.5 до 50) : Введите расстояние м
ежду монтажными отверстиями (от 10.5 до 50) : Устанавливаемый элемент резистор (
0) или перемычка (1)? Введите диаметр корпуса резистора : Установка ведется : 
       1 - с контролем наличия;
       2 - без контроля наличия;
       3 - с переносом локальной СК?
Введите угол поворота элемента 0(0) или 90(1) градусов : 
           Параметры установки элементов

номер  по X  по Y  диаметр  расстояние  резистор  диаметр  метод  угол установки
                   вывода   м-ду отв.   перемычка  рез-ра  уст-ки               
  1      30   150    0.60     12.500   резистор    2.50   0
  2     100    50    0.60     30.000   резистор    4.00    перенос  90

Есть ли ошибка в координатах микросхем? (0-нет, 1-да)      Оптимизированный путь
 координатного стола
   2   1
ИPLATA-7
01X01000Y02000S2
X10000Y05000Z04000IP1
X03000Y15000Z00500EN0
Длина оптимизированного пути :    200

press enter key to continue
)");
  testing::ExpectCompletedRun(run);
  // Both header lines fill a console row exactly.
  EXPECT_EQ(program.TableHeader().size(), 2u * ConsoleColumns);
}

TEST(Vastor, StopsWhenTheInputEndsBeforeTheJobIsComplete) {
  const std::string ended = "\nВвод закончился, задание введено не полностью.\n";
  const struct {
    const char* input;
    std::string output;
  } cases[] = {
      {"", "\fВведите имя программы : " + ended},
      // Ended after the method menu: the cursor is at the start of a row.
      {"P\n1\n0 0\n1\n5\n5\n1\n20\n1\n",
       "\f"
       R"(Введите имя программы : Введите количество ЭРЭ : Введите координаты базового отв
ерстия Х Y : Задайте номер окружности стола :Введите координаты ЭРЭ No1 по оси X
 : Введите координаты ЭРЭ No1 по оси Y : Введите диаметр вывода : Введите рассто
яние между монтажными отверстиями (от 10.5 до 50) : Устанавливаемый элемент рези
стор (0) или перемычка (1)? Установка ведется : 
       1 - с контролем наличия;
       2 - без контроля наличия;
       3 - с переносом локальной СК?
)" + ended.substr(1)},
  };
  for (const auto& c : cases) {
    VastorMachine program;
    const auto run = RunProgram(program, c.input);
    EXPECT_EQ(run.output, c.output);
    testing::ExpectEndedDuringTheDialogue(run);
  }
}

// A correction re-enters the last element with the checks of the dialogue;
// a jumper's body becomes 0, and with no element the base hole entry is
// re-entered under the number 0.
TEST(Vastor, CorrectsTheLastElementOrTheBaseHole) {
  for (const int count : {0, 2}) {
    PlacementJob job;
    job.ElementCount = static_cast<std::int16_t>(count);
    for (Element& e : job.Elements) e = {.X = 7, .BodyDiameter = 3};
    MemoryConsole console("251\n40\n60\n0.6\n11\n1\n1\n0\n");
    ConsoleDialog dialog(console);
    VastorMachine program;
    program.Correct(dialog, job);

    std::string expected =
        R"(Введите координаты ЭРЭ No@ по оси X : Введите координаты ЭРЭ No@ по оси X : Введ
ите координаты ЭРЭ No@ по оси Y : Введите диаметр вывода : Введите расстояние ме
жду монтажными отверстиями (от 10.5 до 50) : Устанавливаемый элемент резистор (0
) или перемычка (1)? Установка ведется : 
       1 - с контролем наличия;
       2 - без контроля наличия;
       3 - с переносом локальной СК?
Введите угол поворота элемента 0(0) или 90(1) градусов : )";
    for (char& c : expected)
      if (c == '@') c = static_cast<char>('0' + count);
    EXPECT_EQ(console.Output(), expected);
    const Element& corrected = job.Elements[static_cast<std::size_t>(count)];
    EXPECT_EQ(corrected.X, 40);
    EXPECT_EQ(corrected.Y, 60);
    EXPECT_EQ(corrected.LeadDiameter, 0.6);
    EXPECT_EQ(corrected.HoleSpacing, 11);
    EXPECT_EQ(corrected.ElementKind, 1);
    EXPECT_EQ(corrected.BodyDiameter, 0);
    EXPECT_EQ(corrected.InsertMethod, 1);
    EXPECT_EQ(corrected.Rotation, 0);
    // The other entries keep their values.
    EXPECT_EQ(job.Elements[1].X, 7);
    EXPECT_EQ(job.Elements[count == 0 ? 2 : 0].BodyDiameter, 3);
  }
}

struct Axial {
  double x, y, lead, spacing, kind, body, method, rotation;
};

PlacementJob JobOf(const std::vector<Axial>& axials) {
  std::vector<Element> elements;
  for (const Axial& a : axials)
    elements.push_back({.X = a.x,
                        .Y = a.y,
                        .LeadDiameter = a.lead,
                        .HoleSpacing = a.spacing,
                        .ElementKind = a.kind,
                        .BodyDiameter = a.body,
                        .InsertMethod = a.method,
                        .Rotation = a.rotation});
  return testing::JobOf({}, elements);
}

TEST(VastorTable, RowsShowTheFieldsInTheirColumns) {
  const struct {
    Axial element;
    const char* text;
  } rows[] = {
      {{30, 150, 0.6, 12.5, 0, 2.5, 1, 0},
       "  1      30   150    0.60     12.500   резистор    2.50   контроль   0"},
      {{100, 50, 0.6, 10.5, 1, 0, 2, 1},
       "  1     100    50    0.60     10.500   перемычка     -       нет     90"},
      // Halves away from zero on the held value; a rotation of 5 is 90
      // degrees.
      {{0.5, 249.5, 0.125, 50, 0, 0.005, 3, 5},
       "  1       1   250    0.13     50.000   резистор    0.01    перенос  90"},
      // A wide number widens its field; a method of 2.5 writes no text.
      {{0, 0, 999, 10.5, 0, 50, 2.5, 0},
       "  1       0     0    999.00     10.500   резистор    50.00   0"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(Cp866ToUtf8(VastorMachine().TableRow(JobOf({r.element}), 1)), r.text);
}

std::vector<std::string> Lines(const ControlProgram& program) {
  std::vector<std::string> lines;
  for (int k = 0; k < program.LineCount(); ++k)
    lines.push_back(Cp866ToUtf8(program.Line(k).Text()));
  return lines;
}

ControlProgram Build(PlacementJob job, const std::string& name, double base_x, double base_y,
                     double circle, const std::vector<int>& order) {
  job.ProgramName = Cp(name);
  job.BaseHole().X = base_x;
  job.BaseHole().Y = base_y;
  job.TableCircle = circle;
  RouteOrder route{};
  route[0] = 17;  // set to the base hole by the builder
  for (std::size_t k = 0; k < order.size(); ++k) route[k + 1] = static_cast<std::int16_t>(order[k]);
  VastorMachine program;
  program.StartUp();
  ControlProgram lines;
  program.BuildControlProgram(job, route, lines);
  EXPECT_EQ(route[0], 0);
  return lines;
}

TEST(VastorControlProgram, WorkedExample) {
  const auto program =
      Build(JobOf({{30, 150, 0.6, 12.5, 0, 2.5, 1, 0}, {100, 50, 0.6, 10.5, 1, 0, 2, 1}}), "PLATA",
            10, 20, 2, {2, 1});
  EXPECT_EQ(Lines(program),
            (std::vector<std::string>{"ИPLATA", "01X01000Y02000S2", "X10000Y05000Z00100AN1",
                                      "X03000Y15000Z00500EC0"}));
  EXPECT_EQ(program.Line(0).Text()[0], '\x88');
}

TEST(VastorControlProgram, EdgeCases) {
  const struct {
    std::vector<Axial> elements;
    std::string name;
    double base_x, base_y, circle;
    std::vector<std::string> lines;
  } cases[] = {
      {{}, "", 0, 0, 0.3, {"И", "01X00000Y00000S0"}},
      {{}, "N 1", 250, 12.34, 2.5, {"ИN 1", "01X25000Y01234S3"}},
      // A base hole left of the field keeps its sign inside the zeros.
      {{}, "", -1, 0.004, 4, {"И", "01X0-100Y00000S4"}},
      // Spacing 10.5 with lead 0.05 gives a Z of -0.1; method 3, rotation 5.
      {{{250, 12.34, 0.05, 10.5, 0, 2.5, 3, 5}},
       "",
       0,
       0,
       1,
       {"И", "01X00000Y00000S1", "X25000Y01234Z00-10DP1"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Lines(Build(JobOf(c.elements), c.name, c.base_x, c.base_y, c.circle, {1})), c.lines);
}

TEST(VastorControlProgram, CutsTheNameLineAt255Characters) {
  const auto program = Build(JobOf({}), std::string(300, 'n'), 0, 0, 1, {});
  EXPECT_EQ(program.Line(0).Text(), "\x88" + std::string(254, 'n'));
}

TEST(VastorControlProgram, TwentyElementsFillAllSlots) {
  std::vector<Axial> elements;
  std::vector<int> order;
  for (int i = 1; i <= 20; ++i) {
    elements.push_back({10.0 * i, 5.0 * i, 0.6, 12.5, i % 2 ? 1.0 : 0.0, 2.5, 1, 0});
    order.push_back(21 - i);
  }
  const auto lines = Lines(Build(JobOf(elements), "", 0, 0, 1, order));
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[2], "X20000Y10000Z00500EC0");
  EXPECT_EQ(lines[21], "X01000Y00500Z00500AC0");
}

TEST(VastorLetters, SizeAndMethodLetters) {
  VastorMachine program;
  program.StartUp();
  const struct {
    double kind, body, lead, method;
    const char* size;
    const char* method_letter;
  } cases[] = {
      {0, 0.1, 0.1, 1, "A", "C"},    // v = -0.4, below the scale
      {0, 0.5, 0.8, 2, "A", "N"},    // v = 0.15, row A passes
      {0, 2.5, 0.6, 2.7, "E", "N"},  // v = 1.05
      {0, 4, 1, 3, "J", "P"},        // v = 2.0
      {0, 50, 1, 1.5, "Z", "C"},     // v = 25, above the scale
      {1, 50, 1, 3, "A", "P"},       // a jumper
  };
  for (const auto& c : cases) {
    Element e;
    e.ElementKind = c.kind;
    e.BodyDiameter = c.body;
    e.LeadDiameter = c.lead;
    e.InsertMethod = c.method;
    EXPECT_EQ(program.SizeLetter(e), c.size) << c.body << " " << c.lead;
    EXPECT_EQ(program.MethodLetter(e), c.method_letter) << c.method;
  }
}

TEST(VastorMark, DrawsJumpersAndResistorsPixelForPixel) {
  struct Shape {
    bool rectangle;
    int x1, y1, x2, y2;
  };
  const struct {
    Axial element;
    std::vector<Shape> shapes;
  } cases[] = {
      {{100, 100, 0.6, 10.5, 1, 0, 1, 0}, {{false, 120, 364, 120, 354}}},
      {{3.5, 100, 0.6, 11, 1, 0, 1, 1}, {{false, 19, 359, 28, 359}}},
      {{100, 100, 0.6, 30, 0, 4, 1, 1},
       {{true, 116, 361, 124, 357}, {false, 105, 359, 116, 359}, {false, 135, 359, 124, 359}}},
      {{100, 100, 0.6, 30, 0, 4, 1, 0},
       {{true, 118, 363, 122, 355}, {false, 120, 374, 120, 363}, {false, 120, 344, 120, 355}}},
  };
  VastorMachine program;
  program.StartUp();
  for (const auto& c : cases) {
    const PlacementJob job = JobOf({c.element});
    MemoryScreen screen;
    ASSERT_TRUE(screen.Open());
    program.DrawElementMark(screen, job, 1);
    Surface expected;
    for (const Shape& s : c.shapes) {
      const auto colour = static_cast<std::uint8_t>(screen.HighestColour());
      if (s.rectangle)
        expected.Rectangle(s.x1, s.y1, s.x2, s.y2, colour);
      else
        expected.Line(s.x1, s.y1, s.x2, s.y2, colour);
    }
    EXPECT_TRUE(screen.Pixels().Pixels() == expected.Pixels())
        << c.element.x << " " << c.element.spacing << " " << c.element.rotation;
  }
}

}  // namespace
}  // namespace pcb::vastor
