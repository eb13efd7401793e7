// Jobs from the board's design: the examples of each program, the same job
// typed at the dialogue, faulty inputs against their messages, and the
// reading of the files themselves.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "brel/brel_machine.hpp"
#include "footprint_pads.hpp"
#include "io/console.hpp"
#include "machine/correction_loop.hpp"
#include "machine/machine_import.hpp"
#include "melkan/melkan_machine.hpp"
#include "model/control_program.hpp"
#include "model/route_order.hpp"
#include "route/greedy_route.hpp"
#include "route/table_travel.hpp"
#include "run/route_listing.hpp"
#include "run_harness.hpp"
#include "text/cp866.hpp"
#include "text/csv.hpp"
#include "text/numbers.hpp"
#include "text/text_file.hpp"
#include "vastor/vastor_machine.hpp"

namespace pcb {
namespace {

const std::string Examples = PCB_EXAMPLES;

// Every field of the job, entries 0..20, as text.
std::string Fields(const PlacementJob& job) {
  // Designators are left out on purpose: an imported job has them and a typed one doesn't, yet the
  // two must compare equal. The field order below is also the order of the numbers written out in
  // the tests that quote this text.
  std::string text = std::to_string(job.ElementCount) + " " + Cp866ToUtf8(job.ProgramName) + " " +
                     ShortestForm(job.TableCircle) + "\n";
  // Entry 0, the base hole, and the unused entries above the count are written too, so a value
  // left behind in an entry that should be empty shows up as a difference.
  for (const Element& e : job.Elements) {
    for (double v :
         {e.X, e.Y, e.IcCode, e.KeyOrientation, e.LeadDiameter, e.HoleSpacing, e.ElementKind,
          e.BodyDiameter, e.InsertMethod, e.Rotation, e.FirstPocket, e.LastPocket, e.PresenceCheck})
      text += ShortestForm(v) + " ";
    text += "\n";
  }
  return text;
}

// What the run shows after the dialogue: the table, the route and the
// control program.
std::string TableAndProgram(Machine& program, const PlacementJob& job) {
  // The machine is started afresh here because the tests pass the same object through several
  // jobs, and one run must not depend on what the last one left.
  program.StartUp();
  MemoryConsole console;
  PrintParameterTable(program, console, job);
  // The route comes before the program: its visiting order is what the control program is built
  // from, and its length goes into the listing.
  Route route = OptimizeRoute(job, console);
  ControlProgram control_program;
  program.BuildControlProgram(job, route.Order, control_program);
  ListControlProgram(control_program, route.PathLength, console);
  return console.Output();
}

// Base hole, name and circle repeat the answers typed in the example cases: 10 20, PLATA and 2.
// They are options because a position file doesn't hold them, and the jobs could not be equal if
// they differed.
ImportOptions ExampleOptions(const std::string& positions, const std::string& program) {
  ImportOptions options;
  options.PositionsFile = Examples + "/" + positions;
  options.PartsFile = Examples + "/" + program + "-parts.csv";
  options.BaseHoleX = 10;
  options.BaseHoleY = 20;
  options.ProgramName = Cp("PLATA");
  options.TableCircle = 2;
  return options;
}

struct ExampleCase {
  const char* name;
  // A reference, so the machine must outlive the table of cases; the test declares the three
  // machines before it.
  Machine& program;
  const char* typed;                  // the same job at the dialogue
  const char* table;                  // the start of what the run shows
  // These are the parts that get a note of their own. A part on the other side appears just in the
  // summary's count and is not listed here.
  std::vector<std::string> left_out;  // in the order of the file
  bool turns_u4;                      // U4 at 90 degrees is left out for another turn
  const char* summary;
};

// The examples of the README in both forms of the position file give the
// job that the operator would type at the footprints' centres, and so the
// same table and program; the report names what was left out.
TEST(ImportJob, ExamplesGiveTheTypedJob) {
  brel::BrelMachine brel;
  vastor::VastorMachine vastor;
  melkan::MelkanMachine melkan;
  // The same board gives brel 34 53 and melkan 34.29 53.34 for the first IC, because brel takes
  // whole millimetres. For brel and melkan the eight parts left out are seven that the parts table
  // lacks and U4, which stands at another angle. Vastor's table has no ICs, so U4 counts there as
  // one more part not in the table and its angle doesn't matter.
  const ExampleCase cases[] = {
      {"brel",
       brel,
       "3\n10 20\n34\n53\n12\n0\n57\n72\n5\n1\n95\n53\n13\n0\n",
       R"(
           Параметры установки микросхем

номер м/с    по X   по Y  код ИМС  угол установки
    1        34       53     12       ключ вверх
    2        57       72      5       ключ вниз
    3        95       53     13       ключ вверх
)",
       {"C1", "J1", "R1", "R2", "R3", "U4", "W1", "W2"},
       true,
       "brel: взято деталей — 3; пропущено: нет в таблице деталей — 7, на стороне bottom — 1, "
       "под углом для другого --rotate — 1"},
      {"vastor",
       vastor,
       "PLATA\n5\n10 20\n2\n"
       "33.02\n25.4\n0.6\n15.24\n0\n2.5\n1\n1\n"
       "50.8\n33.02\n0.6\n15.24\n0\n2.5\n1\n0\n"
       "76.2\n5.08\n0.6\n15.24\n0\n2.5\n1\n0\n"
       "107.95\n25.4\n0.6\n12.7\n1\n2\n1\n"
       "101.6\n46.99\n0.6\n12.7\n1\n2\n0\n",
       R"(
           Параметры установки элементов

номер  по X  по Y  диаметр  расстояние  резистор  диаметр  метод  угол установки
                   вывода   м-ду отв.   перемычка  рез-ра  уст-ки               
  1      33    25    0.60     15.240   резистор    2.50   контроль  90
  2      51    33    0.60     15.240   резистор    2.50   контроль   0
  3      76     5    0.60     15.240   резистор    2.50   контроль   0
  4     108    25    0.60     12.700   перемычка     -       нет     90
  5     102    47    0.60     12.700   перемычка     -       нет      0
)",
       {"C1", "J1", "U1", "U2", "U3", "U4"},
       false,
       "vastor: взято деталей — 5; пропущено: нет в таблице деталей — 6, на стороне bottom — 1"},
      {"melkan",
       melkan,
       "PLATA\n3\n10 20\n2\n"
       "34.29\n53.34\n0\n1 2\n1\n57.15\n72.39\n1\n3 4\n0\n95.25\n53.34\n0\n5 6\n1\n",
       R"(
           Параметры установки микросхем

номер м/с   по X  по Y  угол установки   номера карманов ИМС    контроль наличия

    1      34      53     ключ вверх         1      2              с контролем 
    2      57      72     ключ вниз          3      4              без контроля
    3      95      53     ключ вверх         5      6              с контролем 
)",
       {"C1", "J1", "R1", "R2", "R3", "U4", "W1", "W2"},
       true,
       "melkan: взято деталей — 3; пропущено: нет в таблице деталей — 7, на стороне bottom — 1, "
       "под углом для другого --rotate — 1"},
  };
  // Line numbers in board.pos, used to build the expected notes. Both files list the parts in this
  // order, so one shift turns them into the lines of the CSV form.
  const std::vector<std::pair<std::string, int>> lines = {
      {"C1", 6},  {"J1", 7},  {"R1", 8},  {"R2", 9},  {"R3", 10}, {"U1", 12},
      {"U2", 13}, {"U3", 14}, {"U4", 15}, {"W1", 16}, {"W2", 17}};
  for (const ExampleCase& c : cases) {
    // The typed answers go through the real dialogue, so the expected job is what an operator
    // would get and not a second hand-written copy of the fields.
    MemoryConsole console(c.typed);
    ConsoleDialog dialog(console);
    PlacementJob typed;
    c.program.AskJob(dialog, typed);
    const std::string typed_run = TableAndProgram(c.program, typed);
    // Just the start is compared with fixed text, up to the end of the table. The route and the
    // control program after it are held against the imported job's run further down.
    EXPECT_EQ(typed_run.substr(0, std::string(c.table).size()), c.table) << c.name;

    for (const std::string positions : {"board.pos", "board-pos.csv"}) {
      const ImportOptions options = ExampleOptions(positions, c.name);
      const Expected<JobImport> outcome = ImportJob(options, c.program);
      // Checked before the assertion so that a refused import prints its messages; the assertion
      // alone would show merely that there is no job.
      EXPECT_EQ(outcome.Messages(), std::vector<std::string>{}) << c.name;
      ASSERT_TRUE(outcome) << c.name << " " << positions;
      // For brel this also shows that an import drops the name and the table circle given in the
      // options, since a job typed for brel has neither.
      EXPECT_EQ(Fields(outcome->Job), Fields(typed)) << c.name << " " << positions;
      EXPECT_EQ(TableAndProgram(c.program, outcome->Job), typed_run) << c.name;
      // The board.pos lines; the CSV form has the column line as line 1.
      const int shift = positions == "board.pos" ? 0 : -4;
      // Gives the "file:line: " prefix of a part's note. A name that isn't in the list yields no
      // prefix, so a slip in the test data shows as a mismatch.
      const auto at = [&](const std::string& ref) {
        for (const auto& [name, line] : lines)
          if (name == ref) return options.PositionsFile + ":" + std::to_string(line + shift) + ": ";
        return std::string();
      };
      // The order matters: notes on single parts in the order of the file, then the summary.
      std::vector<std::string> notes;
      for (const std::string& ref : c.left_out)
        notes.push_back(at(ref) + ref +
                        (ref == "U4" && c.turns_u4
                             ? ": угол 90 — машина так не ставит, пропущена; её возьмёт "
                               "--rotate 90 или --rotate 270"
                             : ": нет в таблице деталей, пропущена"));
      notes.push_back(c.summary);
      EXPECT_EQ(outcome->Notes, notes) << c.name << " " << positions;
      // Entry 0 is the base hole and is skipped, so the range covers entries 1 up to the count.
      const std::vector<std::string> designators(
          outcome->Job.Designators.begin() + 1,
          outcome->Job.Designators.begin() + 1 + outcome->Job.ElementCount);
      // Elements are numbered in the order of the file, so the designators come in the order of
      // its lines, resistors before jumpers for vastor.
      const std::vector<std::string> vastor_refs = {"R1", "R2", "R3", "W1", "W2"};
      const std::vector<std::string> ic_refs = {"U1", "U2", "U3"};
      EXPECT_EQ(designators, c.name == std::string("vastor") ? vastor_refs : ic_refs);
    }
  }
}

// The file names serve as labels in the messages when the texts are passed in directly, which
// makes messages short, such as "pos:2: ...". Base hole 0, 0 lies neither right of nor above a
// place in the field, so brel's rule on it stays out of the way, and 4 is the highest table circle
// allowed.
ImportOptions Options(double dx = 0, double dy = 0, BoardSide side = BoardSide::Top) {
  ImportOptions options;
  options.PositionsFile = "pos";
  options.PartsFile = "parts";
  options.BaseHoleX = 0;
  options.BaseHoleY = 0;
  options.OffsetX = dx;
  options.OffsetY = dy;
  options.Side = side;
  options.ProgramName = Cp("ИМЯ");
  options.TableCircle = 4;
  return options;
}

// Works on its own copy and returns it, so such helpers can be nested in a table of cases without
// one case changing another's options.
ImportOptions WithBaseHole(ImportOptions options, double x, double y) {
  options.BaseHoleX = x;
  options.BaseHoleY = y;
  return options;
}

// The top side gives U1 at 12.5 + 2.25 = 14.75 and 0 + 10 = 10, and U3 at 240 and 250, the far
// edge, which still belongs to the field. Angles are reduced to one full turn: -180 and 540 are
// both 180, so both keys point down. U2 on the bottom takes up no entry.
TEST(ImportJob, MovesByTheOffsetAndTakesOneSide) {
  const melkan::MelkanMachine melkan;
  const std::string positions =
      "Ref,Val,X,Y,Rot,Side\nU1,a,12.5,0,-180,top\nU2,a,1,2,0,bottom\n"
      "U3,b,237.75,240,540,top\n";
  const std::string parts = "Val,FirstPocket,LastPocket,PresenceCheck\na,1,2,1\nb,3,4,0\n";
  const Expected<JobImport> top = ImportJobFromTexts(Options(2.25, 10), positions, parts, melkan);
  ASSERT_TRUE(top);
  const std::string entries_0_to_3 =
      "2 ИМЯ 4\n"
      "0 0 0 0 0 0 0 0 0 0 0 0 0 \n"
      "14.75 10 0 1 0 0 0 0 0 0 1 2 1 \n"
      "240 250 0 1 0 0 0 0 0 0 3 4 0 \n"
      "0 0 0 0 0 0 0 0 0 0 0 0 0 \n";
  // The compared text ends after entry 3, an empty one, to show that nothing follows the two
  // elements taken.
  EXPECT_EQ(Fields(top->Job).substr(0, entries_0_to_3.size()), entries_0_to_3);
  // The bottom side: the board turned over, design X becomes -X.
  const Expected<JobImport> bottom =
      ImportJobFromTexts(Options(5, 0, BoardSide::Bottom), positions, parts, melkan);
  ASSERT_TRUE(bottom) << ::testing::PrintToString(bottom.Messages());
  EXPECT_EQ(bottom->Job.ElementCount, 1);
  // U2 stands at X = 1; turning the board over makes it -1, and the offset 5, applied after that,
  // gives 4. Y stays 2.
  EXPECT_EQ(bottom->Job.Elements[1].X, 4);
  EXPECT_EQ(bottom->Job.Elements[1].Y, 2);
}

// The angle turns the whole board counter-clockwise before the offset is added, so a test that
// turns a board usually needs an offset that brings the places back into the field.
ImportOptions Turned(ImportOptions options, int degrees) {
  options.Rotate = degrees;
  return options;
}

ImportOptions WithTableCircle(ImportOptions options, double circle) {
  options.TableCircle = circle;
  return options;
}

TEST(ImportJob, RefusesAJobWithOneMessagePerFault) {
  const brel::BrelMachine brel;
  const vastor::VastorMachine vastor;
  const melkan::MelkanMachine melkan;
  const std::string melkan_parts = "Val,FirstPocket,LastPocket,PresenceCheck\na,1,2,1\n";
  std::string many = "Ref,Val,X,Y,Rot,Side\n";
  for (int i = 1; i <= 22; ++i) {
    many += 'U';
    many += std::to_string(i) + ",a,1,1,0,top\n";
  }
  const std::string brel_parts = "Val,IcCode\na,1\n";
  const struct {
    const char* name;
    // The machine decides which angles fit. For brel and melkan 0 and 180 fit, a part at 90 or -90
    // is left out with advice on --rotate, and -0.5 is an error. Vastor takes the four right
    // angles and refuses 45.
    const Machine& program;
    // In the first case the offset -15,10 puts the places at X -5..185 and Y 5..255. The advice
    // -10,5 is the full offset to give in its place, not an addition: design X 10..200 becomes
    // 0..190 and design Y -5..245 becomes 0..250. When the places span more than 250 no offset can
    // help, and the message says so.
    ImportOptions options;
    // The angle is worked out in a fixed order, which the bottom case spells out: 0 on the file
    // becomes 180 from below, AngleOffset 90 makes it 270, and --rotate 180 makes 450, that is 90.
    // The message shows just the steps that apply.
    std::string positions;
    // A fault in this text does not hide one in the positions: with a bad X and a code of 1000
    // both are told, positions first. The line about no parts for this machine is then absent, as
    // a count over unread rows would mean nothing.
    std::string parts;
    // The full list in order. When no part is left, the notes on parts left out come along as
    // messages, so that the reason is seen together with the refusal.
    std::vector<std::string> errors;
  } cases[] = {
      {"outside the field after the offset, and the offset that brings them in",
       brel,
       Options(-15, 10),
       "Ref,Val,X,Y,Rot,Side\nU1,a,10,20,0,top\nU2,a,20,245,0,top\nU3,a,200,-5,0,top\n",
       brel_parts,
       {"pos:2: U1: X = -5 лежит вне поля 0..250", "pos:3: U2: Y = 255 лежит вне поля 0..250",
        "pos: места деталей: X от -5 до 185, Y от 5 до 255; в поле 0..250 их приведёт "
        "--offset -10,5"}},
      {"wider than the field",
       melkan,
       Options(),
       "Ref,Val,X,Y,Rot\nU1,a,0,0,0\nU2,a,260.5,0,0\n",
       melkan_parts,
       {"pos:3: U2: X = 260.5 лежит вне поля 0..250",
        "pos: места деталей: X от 0 до 260.5, Y от 0 до 0; поле 0..250 уже, чем они по X, "
        "никакой --offset их в него не приведёт"}},
      {"an angle no turn of the board makes right",
       brel,
       Options(),
       "Ref,Val,X,Y,Rot,Side\nU1,a,1,1,90,top\nU2,a,1,1,-0.5,top\nU3,a,1,1,360,top\n",
       brel_parts,
       {"pos:3: U2: угол -0.5 не годится (допустимо 0, 180)"}},
      {"every part at an angle of another turn",
       brel,
       Options(),
       "Ref,Val,X,Y,Rot,Side\nU1,a,1,1,90,top\nU2,a,1,1,-90,top\n",
       brel_parts,
       {"pos:2: U1: угол 90 — машина так не ставит, пропущена; её возьмёт --rotate 90 или "
        "--rotate 270",
        "pos:3: U2: угол -90 — машина так не ставит, пропущена; её возьмёт --rotate 90 или "
        "--rotate 270",
        "pos: ни одной детали для этой машины на стороне top"}},
      {"every part at an angle of another turn, the board turned",
       melkan,
       Turned(Options(), 90),
       "Ref,Val,X,Y,Rot\nU1,a,-1,1,0\nU2,a,-2,1,180\n",
       melkan_parts,
       {"pos:2: U1: угол 0, с --rotate 90 это 90 — машина так не ставит, пропущена; её "
        "возьмёт --rotate 0 или --rotate 180",
        "pos:3: U2: угол 180, с --rotate 90 это 270 — машина так не ставит, пропущена; её "
        "возьмёт --rotate 0 или --rotate 180",
        "pos: ни одной детали для этой машины на стороне top с --rotate 90"}},
      {"a bottom part of a footprint whose zero lies along X, the angle told step by step",
       melkan,
       Turned(Options(0, 0, BoardSide::Bottom), 180),
       "Ref,Package,X,Y,Rot,Side\nU1,DIP-14__300,-10,10,0,bottom\n",
       "Package,FirstPocket,LastPocket,PresenceCheck,AngleOffset\nDIP-14__300,1,2,1,90\n",
       {"pos:2: U1: угол 0, снизу это 180, с AngleOffset 90 это 270, с --rotate 180 это 90 — "
        "машина так не ставит, пропущена; её возьмёт --rotate 90 или --rotate 270",
        "pos: ни одной детали для этой машины на стороне bottom с --rotate 180"}},
      {"a footprint's own zero that is no right angle",
       melkan,
       Options(),
       "Ref,Package,X,Y,Rot\nU1,DIP,10,10,0\n",
       "Package,FirstPocket,LastPocket,PresenceCheck,AngleOffset\nDIP,1,2,1,45\nSO,1,2,1,x\n",
       {"parts:2: столбец AngleOffset: 45 не годится (допустимо кратное 90: 0, 90, 180, 270)",
        "parts:3: столбец AngleOffset: «x» — не число"}},
      {"an axial element at 45 degrees",
       vastor,
       Options(),
       "Ref,Package,X,Y,Rot,Side\nR1,w,1,1,45,top\nR2,w,1,1,-90,top\n",
       "Package,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod\nw,1,20,1,,1\n",
       {"pos:2: R1: угол 45 не годится (допустимо 0, 90, 180, 270)"}},
      {"more than twenty parts",
       brel,
       Options(),
       many,
       brel_parts,
       {"pos:22: U21: деталь 21 для этой машины: в задании их не больше 20; всю плату делит на "
        "задания --plan КАТАЛОГ"}},
      {"no row matches any part: the near misses and the rows that match nothing named",
       brel,
       Options(),
       "Ref,Val,Package,X,Y,Rot\nU1,a,DIP-14,1,1,0\nR1,b,R_Axial,2,2,0\n",
       "Package,IcCode\ndip-14,1\nDIP-14_Socket,2\n",
       {"pos:2: U1: нет в таблице деталей, пропущена; похожа строка parts:2 (Package «dip-14»)",
        "parts:2: строка не подходит ни одной детали платы",
        "parts:3: строка не подходит ни одной детали платы",
        "pos: ни одной детали для этой машины на стороне top"}},
      {"nothing for this machine on that side",
       brel,
       Options(0, 0, BoardSide::Bottom),
       "Ref,Val,X,Y,Rot,Side\nU1,a,1,1,0,top\nU2,b,1,1,0,bottom\n",
       brel_parts,
       {"pos: ни одной детали для этой машины на стороне bottom"}},
      {"a designator twice",
       brel,
       Options(),
       "Ref,Val,X,Y,Rot,Side\nU1,a,1,1,0,top\nU1,a,2,2,0,top\n",
       brel_parts,
       {"pos:3: U1: это обозначение уже было в строке 2"}},
      {"a part that two rows choose",
       brel,
       Options(),
       "Ref,Val,X,Y,Rot\nU1,a,1,1,0\nU2,a,2,2,0\n",
       "Ref,Val,IcCode\nU1,,1\n,a,2\n",
       {"pos:2: U1: её выбирают несколько строк parts: 2 и 3"}},
      {"a designator not in UTF-8",
       brel,
       Options(),
       "Ref,Val,X,Y,Rot\nU\xB5,a,1,1,0\nR\xB5,b,1,1,0\n",
       brel_parts,
       {"pos:2: U?: обозначение не в кодировке UTF-8"}},
      {"the table matches by a column the positions lack",
       brel,
       Options(),
       "Ref,X,Y,Rot,Side\nU1,1,1,0,top\n",
       "Package,Val,IcCode\np,a,1\n",
       {"pos: нет столбца Package, по которому parts выбирает детали",
        "pos: нет столбца Val, по которому parts выбирает детали"}},
      {"a column line not found: nothing said of the columns it lacks",
       brel,
       Options(),
       "Ref;X;Y\nU1;1;1\n",
       "Package,Val,IcCode\np,a,1\n",
       {"pos: не найдена строка столбцов: нужны обозначение (Ref), X (PosX), Y (PosY) и угол "
        "(Rot) через запятую, точку с запятой, табуляцию или пробелы; строка 1 «Ref;X;Y» разделена "
        "знаком «;», в ней нет столбца Rot (Rot, Rotation или Angle)"}},
      {"faults in both files at once, no count then",
       brel,
       Options(),
       "Ref,Val,X,Y,Rot,Side\nU1,a,x,1,0,top\n",
       "Val,IcCode\na,1000\n",
       {"pos:2: столбец X: «x» — не число",
        "parts:2: столбец IcCode: 1000 не годится (допустимо 0..999)"}},
      {"a brel base hole right of or above an element",
       brel,
       WithBaseHole(Options(), 50, 5),
       "Ref,Val,X,Y,Rot\nU1,a,60,10,0\nU2,a,40,20,0\nU3,a,70,3,0\nU4,a,50,5,0\n",
       brel_parts,
       {"pos:3: U2: базовое отверстие (50, 5) правее или выше места детали (40, 20): строка "
        "возврата ведёт стол только влево и вниз",
        "pos:4: U3: базовое отверстие (50, 5) правее или выше места детали (70, 3): строка "
        "возврата ведёт стол только влево и вниз"}},
      {"a vastor base hole outside the field",
       vastor,
       WithBaseHole(Options(), -0.5, 250),
       "Ref,Package,X,Y,Rot\nW1,w,1,1,0\n",
       "Package,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod\nw,1,20,1,,1\n",
       {"--base-hole: (-0.5, 250) лежит вне поля 0..250: строка базы его не вместит"}},
      {"a melkan base hole outside the field",
       melkan,
       WithBaseHole(Options(), 10, 250.01),
       "Ref,Val,X,Y,Rot\nU1,a,1,1,0\n",
       melkan_parts,
       {"--base-hole: (10, 250.01) лежит вне поля 0..250: строка базы его не вместит"}},
      {"a brel base hole left of and below the field",
       brel,
       WithBaseHole(Options(), -5000, 0),
       "Ref,Val,X,Y,Rot\nU1,a,60,10,0\n",
       brel_parts,
       {"--base-hole: (-5000, 0) лежит вне поля 0..250: строка базы его не вместит"}},
      {"a brel base hole far below the field",
       brel,
       WithBaseHole(Options(), 0, -1e20),
       "Ref,Val,X,Y,Rot\nU1,a,60,10,0\n",
       brel_parts,
       {"--base-hole: (0, -1e+20) лежит вне поля 0..250: строка базы его не вместит"}},
      {"a designator longer than a line of the saved job holds",
       brel,
       Options(),
       "Ref,Val,X,Y,Rot\nU1234567890123456789012345678901234567890,a,1,1,0\n"
       "U123456789012345678901234567890123456789,a,2,2,0\n",
       brel_parts,
       {"pos:2: U123456789012345678901234567890123456789…: обозначение длиннее 40 знаков: строка "
        "сохранённого задания его не вместит"}},
      {"vastor's table circle is a whole number",
       vastor,
       WithTableCircle(Options(), 2.5),
       "Ref,Package,X,Y,Rot\nW1,w,1,1,0\n",
       "Package,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod\nw,1,20,1,,1\n",
       {"--table-circle: 2.5 не годится (для vastor — целое число 1..4)"}},
  };
  for (const auto& c : cases) {
    const Expected<JobImport> outcome =
        ImportJobFromTexts(c.options, c.positions, c.parts, c.program);
    // Comparing whole lists catches a message too many as well as one missing, so a fault that
    // sets off a second, misleading message fails here.
    EXPECT_EQ(outcome.Messages(), c.errors) << c.name;
    EXPECT_FALSE(outcome) << c.name;
  }
}

// More parts that no row takes than a screen holds: summed up by package,
// one line each with the count and the first designators; a near miss
// still named on its own.
TEST(ImportJob, SumsUpByPackageThePartsThatNoRowTakes) {
  const brel::BrelMachine brel;
  // U1 matches the row exactly. U2 differs from it just in case and the hyphen, dip14 against
  // DIP-14, which makes it a near miss and keeps it out of the summed lines.
  std::string positions = "Ref,Val,Package,X,Y,Rot\nU1,a,DIP-14,1,1,0\nU2,a,dip14,2,2,0\n";
  for (int i = 1; i <= 12; ++i)
    positions.append(1, 'R').append(std::to_string(i)).append(",10k,R_Axial,3,3,0\n");
  for (int i = 1; i <= 10; ++i)
    positions.append(1, 'C').append(std::to_string(i)).append(",1u,C_Disc,4,4,0\n");
  const Expected<JobImport> outcome =
      ImportJobFromTexts(Options(), positions, "Package,IcCode\nDIP-14,1\n", brel);
  // The text after the assertion is evaluated on failure alone, so the first message is asked for
  // when there is no job.
  ASSERT_TRUE(outcome) << outcome.Messages().front();
  // Twelve resistors and ten capacitors give one line each, with eight designators and then "…".
  // The summary counts parts and not lines: 1 + 12 + 10 = 23. The summed lines have no line
  // number, since they stand for many lines of the file.
  EXPECT_EQ(outcome->Notes,
            (std::vector<std::string>{
                "pos:3: U2: нет в таблице деталей, пропущена; похожа строка parts:2 (Package "
                "«DIP-14»)",
                "pos: нет в таблице деталей, пропущены: R_Axial — 12: R1 R2 R3 R4 R5 R6 R7 R8 …",
                "pos: нет в таблице деталей, пропущены: C_Disc — 10: C1 C2 C3 C4 C5 C6 C7 C8 …",
                "brel: взято деталей — 1; пропущено: нет в таблице деталей — 23"}));
}

// The footprints of KiCad's current and older libraries with their rows of
// the parts table: where the element's place lies from the anchor, and the
// footprint's own zero (the older DIP lies along X at 0 degrees).
struct Footprint {
  // The name that both the position row and the parts row carry, and by which one finds the other.
  const char* package;
  // Pads relative to the footprint's anchor, at angle 0 and seen from the top. The expected
  // centre, key and direction are worked out from these, independently of the parts table.
  std::vector<testing::Point> pads;
  // What the parts table must say for this footprint: the way from the anchor to the element's
  // centre, and the angle to add so that 0 means the same for the different libraries.
  double place_x, place_y, angle_offset;
  // Chooses the second half of the check: an IC is imported for melkan and its key compared, while
  // an axial part has a direction but no key.
  bool dip;
};
// With the anchor at pin 1 the place is half the extent of the pads. DIP-14 has seven pads a side
// at 2.54, a span of 15.24, hence -7.62, and half of the 7.62 between the rows is 3.81. DIP-16
// gives 17.78 / 2 = 8.89, and the axial part 10.16 / 2 = 5.08. Centred footprints need no shift.
const Footprint Footprints[] = {
    {"DIP-14_W7.62mm", testing::DipPads(14, 7.62), 3.81, -7.62, 0, true},
    {"DIP-16_W7.62mm", testing::DipPads(16, 7.62), 3.81, -8.89, 0, true},
    {"DIP-40_W15.24mm", testing::DipPads(40, 15.24), 7.62, -24.13, 0, true},
    {"DIP-14__300", testing::CentredDipPads(14, 7.62), 0, 0, 90, true},
    {"DIP-16__300", testing::CentredDipPads(16, 7.62), 0, 0, 90, true},
    {"R_Axial_P10.16mm_Horizontal", testing::AxialPads(10.16), 5.08, 0, 0, false},
    {"R3-5", testing::CentredAxialPads(8.89), 0, 0, 0, false},
};

// A bottom part of the design (KiCad's flip, seen from the top) as a file
// of each form writes it: X negated (KiCad's "negative X"), or seen from
// below with its angle counter-clockwise there.
std::string PositionRowText(const char* package, double x, double y, double angle, BoardSide side,
                            BottomRows form) {
  // Both forms seen otherwise than from the top negate X; the angle changes in one of them. A
  // bottom part at X 30 and angle 0 is written as 30 and 0, as -30 and 0, or as -30 and 180. Top
  // rows are the same in the three forms.
  if (side == BoardSide::Bottom && form != BottomRows::TopView) x = -x;
  if (side == BoardSide::Bottom && form == BottomRows::BottomView) angle = 180 - angle;
  return std::string("X1,") + package + "," + ShortestForm(x) + "," + ShortestForm(y) + "," +
         ShortestForm(angle) + (side == BoardSide::Top ? ",top\n" : ",bottom\n");
}

// Every footprint at every right angle, on either side in every form of
// file, with the board in every turn: the element lies at the centre
// between its pads as the machine sees the board (its bottom side turned
// over), an IC is taken exactly when its key is up or down there and with
// that key, an axial part lies along the pads.
TEST(ImportJob, PlacesKeysAndTurnsEveryElementAsTheMachineSeesItsPads) {
  // Because vastor accepts each right angle, it can check the place in every combination, ICs
  // included. Melkan, which refuses half of the angles, then checks the key.
  const vastor::VastorMachine vastor;  // it places at every right angle
  const melkan::MelkanMachine melkan;
  // Both tables get a row for each footprint with the same place and angle offset, so a difference
  // between the two imports can't come from the table.
  std::string vastor_parts =
      "Package,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod,PlaceX,PlaceY,"
      "AngleOffset\n";
  std::string melkan_parts =
      "Package,FirstPocket,LastPocket,PresenceCheck,PlaceX,PlaceY,AngleOffset\n";
  for (const Footprint& f : Footprints) {
    const std::string place = ShortestForm(f.place_x) + "," + ShortestForm(f.place_y) + "," +
                              ShortestForm(f.angle_offset) + "\n";
    vastor_parts += std::string(f.package) + ",0.6,20,1,,1," + place;
    melkan_parts += std::string(f.package) + ",1,2,1," + place;
  }
  // Two different numbers, neither of them zero, so that swapped axes or a lost sign move the
  // result and are noticed.
  const double x = 30, y = 40;
  for (const BoardSide side : {BoardSide::Top, BoardSide::Bottom})
    for (const BottomRows form :
         {BottomRows::TopView, BottomRows::NegatedX, BottomRows::BottomView})
      for (const int turn : {0, 90, 180, 270})
        for (const Footprint& f : Footprints)
          for (const double angle : {0.0, 90.0, 180.0, 270.0, -90.0}) {
            // With 840 combinations in one test, a failure is of use only if it says which one it
            // was.
            const std::string name = std::string(f.package) + " at " + ShortestForm(angle) +
                                     (side == BoardSide::Top ? " top" : " bottom") + ", form " +
                                     std::to_string(static_cast<int>(form)) + ", turned " +
                                     std::to_string(turn);
            // The offset 125, 125 is the middle of the 250 field. The places lie around it in
            // whichever direction the board is turned, so none is refused for leaving the field.
            ImportOptions options = Turned(Options(125, 125, side), turn);
            options.Bottom = form;
            const std::string positions = "Ref,Package,PosX,PosY,Rot,Side\n" +
                                          PositionRowText(f.package, x, y, angle, side, form);
            // The expected side of the comparison: the pads themselves are carried to the table,
            // with side, turn and offset applied. The file form plays no part here, since the
            // three forms describe the same board.
            const std::vector<testing::Point> seen =
                testing::PadsOnTable(f.pads, x, y, angle, side, turn, {125, 125});
            const testing::Point centre = testing::Centre(seen);
            const Expected<JobImport> axial =
                ImportJobFromTexts(options, positions, vastor_parts, vastor);
            ASSERT_TRUE(axial) << name << ": " << ::testing::PrintToString(axial.Messages());
            // A small tolerance, because the import and the pad geometry reach the same point
            // through different sums, and the last binary digits may differ.
            EXPECT_NEAR(axial->Job.Elements[1].X, centre.X, 1e-9) << name;
            EXPECT_NEAR(axial->Job.Elements[1].Y, centre.Y, 1e-9) << name;
            if (!f.dip) {
              // Rotation 1 means that the pads lie along X on the table, after side and turn, and
              // not in the footprint's own drawing.
              EXPECT_EQ(axial->Job.Elements[1].Rotation, testing::AlongX(seen) ? 1 : 0) << name;
              continue;
            }
            // Across the table the IC is left out for another turn, and
            // then no part is left for this one.
            const Expected<JobImport> ic =
                ImportJobFromTexts(options, positions, melkan_parts, melkan);
            const std::optional<int> key = testing::KeyOfPads(seen);
            // The file has one part, so leaving it out means no job at all. The import must
            // therefore succeed exactly when the pads show a key up or down; this catches both an
            // IC wrongly taken and one wrongly dropped.
            ASSERT_EQ(ic.Ok(), key.has_value())
                << name << ": " << ::testing::PrintToString(ic.Messages());
            if (key) {
              EXPECT_EQ(ic->Job.Elements[1].KeyOrientation, *key) << name;
            }
          }
}

// An axial element along X (a footprint at 0 or 180 degrees, its pads side
// by side) is vastor's Rotation 1; along Y it is 0.  With the board turned
// a quarter, they change places.
TEST(ImportJob, OrientsAxialElementsAlongTheirPads) {
  const vastor::VastorMachine vastor;
  // The angles go once around, and -90 is added as another writing of 270, so R4 and R5 must come
  // out alike.
  const std::string positions =
      "Ref,Package,PosX,PosY,Rot\nR1,R,10,10,0\nR2,R,20,10,90\nR3,R,30,10,180\n"
      "R4,R,40,10,270\nR5,R,50,10,-90\n";
  const std::string parts =
      "Package,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod\nR,0.6,15,0,2,1\n";
  // The offset 100, 100 keeps the places in the field in both turns: after a quarter turn the
  // parts at Y 10 have X = -10 + 100 = 90.
  for (const int turn : {0, 90}) {
    const Expected<JobImport> outcome =
        ImportJobFromTexts(Turned(Options(100, 100), turn), positions, parts, vastor);
    ASSERT_TRUE(outcome) << turn;
    std::vector<double> rotations;
    for (int i = 1; i <= outcome->Job.ElementCount; ++i)
      rotations.push_back(outcome->Job.Elements[static_cast<std::size_t>(i)].Rotation);
    // Unturned, R1 at 0 and R3 at 180 lie along X and give 1, the others 0. The quarter turn swaps
    // each of the five values.
    EXPECT_EQ(rotations,
              (turn == 0 ? std::vector<double>{1, 0, 1, 0, 0} : std::vector<double>{0, 1, 0, 1, 1}))
        << turn;
  }
}

// A board with ICs in both directions is planned as two jobs, one for each
// turn; together they take every IC once, each at its right key.
TEST(ImportJob, PlansABoardOfBothDirectionsAsTwoTurns) {
  const melkan::MelkanMachine melkan;
  const std::string positions =
      "Ref,Val,PosX,PosY,Rot\nU1,a,10,20,0\nU2,a,30,20,90\nU3,a,50,20,180\nU4,a,70,20,270\n";
  const std::string parts = "Val,FirstPocket,LastPocket,PresenceCheck\na,1,2,1\n";
  // The same texts are imported twice and just the turn and its offset differ, which is how a
  // board with both directions is split. The angles that one turn leaves out are those that the
  // other takes.
  const Expected<JobImport> upright = ImportJobFromTexts(Options(), positions, parts, melkan);
  const Expected<JobImport> across =
      ImportJobFromTexts(Turned(Options(100, 0), 90), positions, parts, melkan);
  ASSERT_TRUE(upright && across);
  // One line for each element with its designator, place and key, so that a mixed-up order or a
  // key on the wrong part is seen directly in the mismatch.
  const auto listed = [](const PlacementJob& job) {
    std::string text;
    for (int i = 1; i <= job.ElementCount; ++i) {
      const Element& e = job.Elements[static_cast<std::size_t>(i)];
      text += job.Designators[static_cast<std::size_t>(i)] + " " + ShortestForm(e.X) + " " +
              ShortestForm(e.Y) + " key " + ShortestForm(e.KeyOrientation) + "\n";
    }
    return text;
  };
  EXPECT_EQ(listed(upright->Job), "U1 10 20 key 0\nU3 50 20 key 1\n");
  // Turned a quarter counter-clockwise: (x, y) becomes (-y, x), then the
  // offset; U2 at 90 degrees lies at 180 on the table, key down.
  EXPECT_EQ(listed(across->Job), "U2 80 30 key 1\nU4 80 70 key 0\n");
  // The parts left for the other turn are counted in the summary, so the operator sees that the
  // board isn't finished with this job.
  EXPECT_EQ(across->Notes.back(),
            "melkan: взято деталей — 2; пропущено: под углом для другого --rotate — 2");
}

// brel's table moves by relative steps, each rounded on its own: its places
// and its base hole are taken in whole millimetres, halves away from zero,
// so that the steps add up to the places.
TEST(ImportJob, TakesBrelsPlacesInWholeMillimetres) {
  const brel::BrelMachine brel;
  const melkan::MelkanMachine melkan;
  // The places stand on and beside the halves: 12.5 and 13.5 go up to 13 and 14, which rounding
  // halves to the even number would not do for 12.5; 34.49 goes down to 34, and 0.5 up to 1.
  const std::string positions =
      "Ref,Val,PosX,PosY,Rot\nU1,a,11.43,22.86,0\nU2,a,12.5,13.5,0\nU3,a,34.49,0.5,0\n";
  // The base hole gets a half and a value just below one: 10.5 becomes 11 and 0.49 becomes 0. If
  // it kept its fraction, the first step from it would be out of line with the rounded places.
  const ImportOptions options = WithBaseHole(Options(), 10.5, 0.49);
  const Expected<JobImport> rounded =
      ImportJobFromTexts(options, positions, "Val,IcCode\na,1\n", brel);
  ASSERT_TRUE(rounded) << ::testing::PrintToString(rounded.Messages());
  // The same places for melkan show that whole millimetres are brel's rule and not one of the
  // import in general.
  const Expected<JobImport> kept = ImportJobFromTexts(
      options, positions, "Val,FirstPocket,LastPocket,PresenceCheck\na,1,2,1\n", melkan);
  ASSERT_TRUE(kept);
  // Starts at entry 0, so the base hole comes first in the text and its rounding is checked with
  // that of the elements.
  const auto places = [](const PlacementJob& job) {
    std::string text;
    for (int i = 0; i <= job.ElementCount; ++i)
      text += ShortestForm(job.Elements[static_cast<std::size_t>(i)].X) + "," +
              ShortestForm(job.Elements[static_cast<std::size_t>(i)].Y) + " ";
    return text;
  };
  EXPECT_EQ(places(rounded->Job), "11,0 11,23 13,14 34,1 ");
  EXPECT_EQ(places(kept->Job), "10.5,0.49 11.43,22.86 12.5,13.5 34.49,0.5 ");
}

// A place exactly halfway between two hundredths, as the file's decimals
// add up, becomes the one away from zero for vastor and melkan, whose
// programs write hundredths, however the binary sum falls (64.865 is held
// as 64.86499…, 68.545 as 68.54500…1); the base hole likewise.  Places
// not halfway stay as they are.
TEST(ImportJob, SettlesAPlaceHalfwayBetweenHundredthsAwayFromZero) {
  vastor::VastorMachine vastor;
  melkan::MelkanMachine melkan;
  // U3 is halfway just after adding: 2.0051 and the part's -0.0001 make 2.005, which becomes 2.01,
  // so the decision must be taken on the sum. In X, 1.5 + 4.81 = 6.31 needs no settling. U2's
  // 10.0049 is close to a half but not on it and stays as it is.
  const std::string positions =
      "Ref,Val,PosX,PosY,Rot\nU1,a,64.865,68.545,0\nU2,a,60.055,10.0049,0\n"
      "U3,b,1.5,2.0051,0\n";
  const std::string rows = "Val,PlaceX,PlaceY,";
  const struct {
    Machine& program;
    std::string parts;
    // The base hole first, then the elements: 2.005 and 0.015 become 2.01 and 0.02.
    const char* places;
    // The written hundredths must agree with the settled places: 64.87 is 006487 for melkan and
    // 06487 for vastor. The unsettled 10.0049 is cut to hundredths when written, as 1000.
    std::vector<std::string> lines;  // of the control program, but its first
  } cases[] = {
      {melkan,
       rows + "FirstPocket,LastPocket,PresenceCheck\na,,,1,2,1\nb,4.81,-0.0001,1,2,1\n",
       "2.01,0.02 64.87,68.55 60.06,10.0049 6.31,2.01 ",
       {"01X000201Y000002", "X006487Y006855Z01Z02AC", "X006006Y001000Z01Z02AC",
        "X000631Y000201Z01Z02AC"}},
      {vastor,
       rows + "LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod\na,,,0.6,20,1,,1\n"
              "b,4.81,-0.0001,0.6,20,1,,1\n",
       "2.01,0.02 64.87,68.55 60.06,10.0049 6.31,2.01 ",
       {"01X00201Y00002S1", "X06487Y06855Z02000AC1", "X06006Y01000Z02000AC1",
        "X00631Y00201Z02000AC1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program.Name());
    // Circle 1 shows up as S1 at the end of vastor's base line; melkan's base line has no such
    // field.
    ImportOptions options = WithTableCircle(WithBaseHole(Options(), 2.005, 0.015), 1);
    const Expected<JobImport> outcome = ImportJobFromTexts(options, positions, c.parts, c.program);
    ASSERT_TRUE(outcome) << ::testing::PrintToString(outcome.Messages());
    std::string places;
    for (int i = 0; i <= outcome->Job.ElementCount; ++i)
      places += ShortestForm(outcome->Job.Elements[static_cast<std::size_t>(i)].X) + "," +
                ShortestForm(outcome->Job.Elements[static_cast<std::size_t>(i)].Y) + " ";
    EXPECT_EQ(places, c.places);
    // Each element is visited in its own number's turn. The route search is left out on purpose,
    // so the program lines stand in the order of the file and can be listed beforehand.
    RouteOrder order{};
    for (int i = 1; i <= outcome->Job.ElementCount; ++i) order[static_cast<std::size_t>(i)] = i;
    ControlProgram program;
    // The machine is started before building, as in a full run; the same order is kept in
    // TableAndProgram.
    c.program.StartUp();
    c.program.BuildControlProgram(outcome->Job, order, program);
    std::vector<std::string> lines;
    for (int line = 1; line < program.LineCount(); ++line)
      lines.push_back(Cp866ToUtf8(program.Line(line).Text()));
    EXPECT_EQ(lines, c.lines);
  }
}

// A valid import's report: the parts left out, each row of the table that
// matches no part, a part that a row misses only by how it is written, and
// the summary last.
TEST(ImportJob, ReportsWhatWasLeftOutAndTheRowsThatChoseNothing) {
  const brel::BrelMachine brel;
  const std::string positions =
      "Ref,Val,Package,PosX,PosY,Rot,Side\n"
      "U1,74HC191,DIP-16,10,10,0,top\n"
      "U2,74HC00,DIP-14,20,10,0,top\n"
      "U3,74HC04,DIP-14,30,10,0,bottom\n"
      "C1,100n,C_Disc,40,10,0,top\n"
      "U4,LM 358,DIP-8,50,10,0,top\n";
  // An empty cell in Ref, Package or Val sets no condition, so the first row asks for the value
  // alone. Near misses here differ in case, in a space or in "-" against "_".
  const std::string parts =
      "Ref,Package,Val,IcCode\n"
      ",,74hc191,1\n"       // U1 written otherwise
      ",DIP-14,74HC00,2\n"  // U2
      "U9,,,3\n"            // nothing
      ",dip_8,LM358,4\n"    // U4 written otherwise, twice
      ",,74HC04,5\n";       // U3, on the other side
  const Expected<JobImport> outcome = ImportJobFromTexts(Options(), positions, parts, brel);
  ASSERT_TRUE(outcome) << ::testing::PrintToString(outcome.Messages());
  // U2 is the one part taken. Rows 2 and 5 appear twice, once as the near miss of a part and once
  // as rows that matched nothing. Row 6 is not reported, since it does match U3, which is merely
  // on the other side and so gets no note either. The three in the summary are U1, C1 and U4.
  EXPECT_EQ(
      outcome->Notes,
      (std::vector<std::string>{
          "pos:2: U1: нет в таблице деталей, пропущена; похожа строка parts:2 (Val «74hc191»)",
          "pos:5: C1: нет в таблице деталей, пропущена",
          "pos:6: U4: нет в таблице деталей, пропущена; похожа строка parts:5 "
          "(Package «dip_8», Val «LM358»)",
          "parts:2: строка не подходит ни одной детали платы",
          "parts:4: строка не подходит ни одной детали платы",
          "parts:5: строка не подходит ни одной детали платы",
          "brel: взято деталей — 1; пропущено: нет в таблице деталей — 3, на стороне "
          "bottom — 1"}));
}

// A CPL file as a fabrication plugin or a board house writes it has neither
// value nor package: its parts are chosen by designator, in a table made
// from the bill of materials.
TEST(ImportJob, ChoosesThePartsOfACplFileByDesignator) {
  const melkan::MelkanMachine melkan;
  // The column names differ from the other tests: Designator, Mid X, Mid Y and Layer have to be
  // understood as the designator, the place and the side.
  const std::string positions =
      "Designator,Mid X,Mid Y,Layer,Rotation\n"
      "U1,30.48,60.96,Top,0\nU2,60.96,63.5,Top,180\nU3,91.44,60.96,Top,0\nR1,10,10,Top,0\n";
  // Semicolons separate the columns here, which leaves the comma free as the decimal sign in 3,81
  // and as the separator in the list "U1, U3". One row thus chooses two parts.
  const std::string parts =
      "Ref;FirstPocket;LastPocket;PresenceCheck;PlaceX;PlaceY\n"
      "U1, U3;1;2;1;3,81;-7,62\n"
      "U2;3;4;0;3,81;-8,89\n";
  const Expected<JobImport> outcome = ImportJobFromTexts(Options(), positions, parts, melkan);
  ASSERT_TRUE(outcome) << ::testing::PrintToString(outcome.Messages());
  // Points past the base hole, so e[0] is element 1, U1.
  const Element* e = &outcome->Job.Elements[1];
  EXPECT_EQ(outcome->Job.ElementCount, 3);
  // From 30.48, 60.96 and the place 3.81, -7.62 follow 34.29 and 53.34. The comparison is exact,
  // so the sums have to come out as the very doubles that the decimal texts stand for.
  EXPECT_EQ(std::vector<double>({e[0].X, e[0].Y, e[0].KeyOrientation, e[0].FirstPocket}),
            std::vector<double>({34.29, 53.34, 0, 1}));
  // U2 is turned by 180 degrees, and the place turns with it: 3.81, -8.89 becomes -3.81, 8.89,
  // giving 57.15 and 72.39. Adding it unturned would put the element beside the part.
  EXPECT_EQ(std::vector<double>({e[1].X, e[1].Y, e[1].KeyOrientation, e[1].FirstPocket}),
            std::vector<double>({57.15, 72.39, 1, 3}));
  // U3 shares U1's row, so it gets the same first pocket 1 and key, with its own place.
  EXPECT_EQ(std::vector<double>({e[2].X, e[2].Y, e[2].KeyOrientation, e[2].FirstPocket}),
            std::vector<double>({95.25, 53.34, 0, 1}));
  EXPECT_EQ(outcome->Notes,
            (std::vector<std::string>{
                "pos:5: R1: нет в таблице деталей, пропущена",
                "melkan: взято деталей — 3; пропущено: нет в таблице деталей — 1"}));
}

TEST(ImportJob, ChecksTheNamedJobsOpeningAnswers) {
  const vastor::VastorMachine vastor;
  ImportOptions options = Options();
  // Above the range 0 < v ≤ 4. A circle inside the range that isn't whole gets another message
  // from vastor, which the table of refusals covers with 2.5.
  options.TableCircle = 4.5;
  // One character more than the 255 that a name may have, so this is the shortest name refused.
  options.ProgramName = std::string(256, 'N');
  const Expected<JobImport> outcome = ImportJobFromTexts(
      options, "Ref,Package,X,Y,Rot,Side\nW1,w,1,1,0,top\n",
      "Package,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod\nw,1,20,1,,1\n",
      vastor);
  // Both answers are reported in one go, name first, and an otherwise good part does not lead to a
  // job.
  EXPECT_EQ(outcome.Messages(),
            (std::vector<std::string>{"--name: имя программы длиннее 255 знаков",
                                      "--table-circle: 4.5 не годится (допустимо 0 < v ≤ 4)"}));
}

TEST(ReadCappedFile, RefusesWhatCannotBeReadAndWhatIsTooLarge) {
  testing::ScratchDirectory directory;
  // Turns the outcome into one text, empty on success, so an unexpected success also shows as a
  // mismatch.
  const auto fault_of = [](const std::string& path, std::size_t limit) {
    const Expected<std::string> bytes = ReadCappedFile(path, limit);
    return bytes ? std::string() : bytes.Faults().front().Message();
  };
  EXPECT_EQ(fault_of("missing.pos", 100),
            "missing.pos: файл не открывается: No such file or directory");
  // A directory can be opened but not read, so this reaches the read error and its different
  // wording, where the missing file above fails on opening.
  EXPECT_EQ(fault_of(".", 100), ".: файл не читается: Is a directory");

  // Two files on either side of the limit: the one of exactly that size is accepted, the one a
  // single byte longer is refused, which fixes the bound as inclusive.
  const std::string big(MaxTableFileBytes, 'x');
  std::ofstream("limit.pos", std::ios::binary) << big;
  std::ofstream("over.pos", std::ios::binary) << big << 'x';
  const auto limit = ReadCappedFile("limit.pos", MaxTableFileBytes);
  ASSERT_TRUE(limit);
  // The size is checked too, so a reader that stops early and passes on a cut file would fail.
  EXPECT_EQ(limit->size(), MaxTableFileBytes);
  EXPECT_EQ(fault_of("over.pos", MaxTableFileBytes),
            "over.pos: файл больше 16 МиБ, такой не читается");

  // Both files are at fault in different ways. The import must report both, positions first, and
  // not stop at the first one.
  ImportOptions options = Options();
  options.PositionsFile = "over.pos";
  options.PartsFile = "missing.csv";
  EXPECT_EQ(
      ImportJob(options, brel::BrelMachine()).Messages(),
      (std::vector<std::string>{"over.pos: файл больше 16 МиБ, такой не читается",
                                "missing.csv: файл не открывается: No such file or directory"}));
}

}  // namespace
}  // namespace pcb
