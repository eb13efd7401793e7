// The set-up sheets of a plan: the whole text of a job's and of a board's
// sheet, every designator of a job once with the counts adding up, the
// groups of each machine, the warning of a shared pocket, the 80 columns.
#include "plan/setup_sheet.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "brel/brel_machine.hpp"
#include "melkan/melkan_machine.hpp"
#include "suite/machine_list.hpp"
#include "text/columns.hpp"
#include "vastor/vastor_machine.hpp"

namespace pcb {
namespace {

// Builds boards and jobs by hand, turns them into set-up sheets and checks the Russian text that
// comes out. A SheetBoard holds what the jobs of a board share, a SheetJob the parts of one
// loading; JobSetupSheet takes both and gives text and warnings, while BoardSetupSheet takes the
// board and a list of jobs and gives text alone. Small helpers fill in a plain board or part, and
// a test then sets just the fields it is about. Expected texts are compared whole where layout
// matters and by fragments where grouping does; the last test reads random sheets back and counts
// what they name.
SheetBoard Board(const MachineData& machine) {
  SheetBoard board;
  board.Name = "board";
  board.PositionsFile = "board.pos";
  board.Machine = std::string(machine.Name);
  // The sheet is given no MachineData, so the machine's way of grouping parts has to travel with
  // the board: IC codes for brel, pockets for melkan, lead and body sizes for vastor.
  board.Columns = machine.Setup;
  return board;
}

// The package is the same for each part made here, so two parts fall into one row of the sheet
// exactly when their code and value agree.
SheetPart Ic(const std::string& designator, const std::string& value, double code) {
  Element e;
  e.IcCode = code;
  return {designator, value, "DIP-14_W7.62mm", e};
}

TEST(SetupSheet, WholeSheetsOfABrelPlan) {
  SheetBoard board = Board(brel::BrelData);
  board.Rotate = 90;
  board.BaseHoleX = 5;
  board.BaseHoleY = 10;
  board.OffsetX = 130.5;
  // Two columns by one row give the "2 копии" of the sheet. A board without panel options has no
  // panel line at all, as the later brel sheets show.
  board.Panel = PanelOptions{2, 1, 60.96, 0};
  // The empty second field is the program name: the sheet then leaves out its "Программа:" line,
  // which the melkan job with "LFO1" has.
  SheetJob first{1,
                 "",
                 "board-1.job",
                 {Ic("U3.1", "74HC04", 13), Ic("U10.1", "74HC00", 12), Ic("U2.1", "74HC00", 12),
                  Ic("U4.1", "74HC02", 12)}};
  // Shares the 74HC00 kind with the first job, so the whole-board section has to merge across
  // jobs: 2 + 1 = 3 of 74HC00, 3 + 1 = 4 under code 12, 5 parts in all.
  SheetJob second{2, "", "board-2.job", {Ic("U1.2", "74HC00", 12)}};
  const SetupSheet sheet = JobSetupSheet(board, first, 2);
  EXPECT_EQ(sheet.Text,
            "Лист наладки: задание 1 из 2\n"
            "Плата: board (board.pos)\n"
            "Машина: brel\n"
            "Сторона: верхняя, поворот платы: 90 (--rotate 90)\n"
            "Базовое отверстие: X 5, Y 10 (в координатах поля)\n"
            "Сдвиг платы: --offset 130.5,0\n"
            "Панель: 2 x 1, 2 копии, шаг 60.96 x 0 мм\n"
            "Файл задания: board-1.job\n"
            "Элементов: 4\n"
            "\n"
            "Загрузить:\n"
            "код ИМС 12: 3 шт.\n"
            "    74HC00 DIP-14_W7.62mm: U2.1 U10.1\n"
            "    74HC02 DIP-14_W7.62mm: U4.1\n"
            "код ИМС 13: 1 шт.\n"
            "    74HC04 DIP-14_W7.62mm: U3.1\n");
  // 74HC00 and 74HC02 share code 12 here without a warning; on melkan, different parts sharing a
  // pocket do give one.
  EXPECT_TRUE(sheet.Warnings.empty());
  // The board's sheet gives counts where the job's sheet lists designators, and indents its groups
  // one step deeper, under the heading of each job.
  EXPECT_EQ(BoardSetupSheet(board, {first, second}),
            "Лист наладки платы board\n"
            "Плата: board (board.pos)\n"
            "Машина: brel\n"
            "Сторона: верхняя, поворот платы: 90 (--rotate 90)\n"
            "Базовое отверстие: X 5, Y 10 (в координатах поля)\n"
            "Сдвиг платы: --offset 130.5,0\n"
            "Панель: 2 x 1, 2 копии, шаг 60.96 x 0 мм\n"
            "Заданий: 2, элементов: 5\n"
            "\n"
            "Задание 1, 4 шт.:\n"
            "    код ИМС 12: 3 шт.\n"
            "        74HC00 DIP-14_W7.62mm: 2 шт.\n"
            "        74HC02 DIP-14_W7.62mm: 1 шт.\n"
            "    код ИМС 13: 1 шт.\n"
            "        74HC04 DIP-14_W7.62mm: 1 шт.\n"
            "\n"
            "Задание 2, 1 шт.:\n"
            "    код ИМС 12: 1 шт.\n"
            "        74HC00 DIP-14_W7.62mm: 1 шт.\n"
            "\n"
            "Вся плата, 5 шт.:\n"
            "    код ИМС 12: 4 шт.\n"
            "        74HC00 DIP-14_W7.62mm: 3 шт.\n"
            "        74HC02 DIP-14_W7.62mm: 1 шт.\n"
            "    код ИМС 13: 1 шт.\n"
            "        74HC04 DIP-14_W7.62mm: 1 шт.\n");
}

// The bottom side in words with the board turned over, the copies of the
// panel left out, names longer than a line whole (broken over lines, not
// cut), the designators of a kind in natural order and the kinds in the
// order of their first designators.
TEST(SetupSheet, WholeSheetOfTheBottomSideOfAPanelWithCopiesLeftOut) {
  SheetBoard board = Board(melkan::MelkanData);
  board.Name = "LFO";
  board.PositionsFile = "LFO2.pos";
  // The words for the turned board make this line longer than 80 columns, so the expected text
  // continues it on a second line indented by four.
  board.Side = BoardSide::Bottom;
  board.BaseHoleX = 5;
  board.BaseHoleY = 5;
  board.OffsetX = 215;
  board.OffsetY = 5;
  board.Panel = PanelOptions{2, 2, 105, 105};
  // The panel line still says 4 copies, since it describes the panel and not the work. The job
  // below holds parts of copies 1 and 4 only, and the count of 6 is simply its parts.
  board.SkippedCopies = {2, 3};
  const auto ic = [](const std::string& designator, const std::string& value,
                     const std::string& package) {
    Element e;
    // One pocket range for both kinds puts the six parts into a single group and makes the kinds
    // collide in pocket 3 and again in pocket 4, hence two warnings.
    e.FirstPocket = 3;
    e.LastPocket = 4;
    return SheetPart{designator, value, package, e};
  };
  // 88 characters, too long for a line even without an indent. After the 8 columns of indent in
  // the list 72 characters fit, up to "Of_"; after the 4 in a warning 76 fit, up to "The_". Both
  // broken lines are exactly 80 columns wide.
  const std::string socket =
      "Socket_DIP-14_W7.62mm_Socket_LongPads_With_A_Name_Longer_Than_A_Line_"
      "Of_The_Sheet_Itself";
  // The order matters twice. The list sorts U10.4 behind U9.1, but a warning names the first part
  // of each kind in the job's own order, so it says U10.4 and U8.4 and not U9.1 and U8.1.
  const SheetJob job{1,
                     "LFO1",
                     "LFO-1.job",
                     {ic("U10.4", "TL074", "DIP-14_W7.62mm"), ic("U9.1", "TL074", "DIP-14_W7.62mm"),
                      ic("U10.1", "TL074", "DIP-14_W7.62mm"), ic("U8.4", "CD4093", socket),
                      ic("U9.4", "TL074", "DIP-14_W7.62mm"), ic("U8.1", "CD4093", socket)}};
  const SetupSheet sheet = JobSetupSheet(board, job, 1);
  EXPECT_EQ(sheet.Text,
            "Лист наладки: задание 1 из 1\n"
            "Плата: LFO (LFO2.pos)\n"
            "Машина: melkan\n"
            "Сторона: нижняя (плата перевёрнута вокруг оси Y: левый край стал правым),\n"
            "    поворот платы: 0 (--rotate 0)\n"
            "Базовое отверстие: X 5, Y 5 (в координатах поля)\n"
            "Сдвиг платы: --offset 215,5\n"
            "Панель: 2 x 2, 4 копии, шаг 105 x 105 мм\n"
            "Брак: копии панели 2, 3 не собираются (--skip-copies)\n"
            "Программа: LFO1\n"
            "Файл задания: LFO-1.job\n"
            "Элементов: 6\n"
            "\n"
            "Загрузить:\n"
            "карманы 3–4: 6 шт.\n"
            "    CD4093\n"
            "        Socket_DIP-14_W7.62mm_Socket_LongPads_With_A_Name_Longer_Than_A_Line_Of_\n"
            "        The_Sheet_Itself: U8.1 U8.4\n"
            "    TL074 DIP-14_W7.62mm: U9.1 U9.4 U10.1 U10.4\n"
            "\n"
            "Внимание: карман 3: разные детали TL074 DIP-14_W7.62mm (U10.4) и CD4093\n"
            "    Socket_DIP-14_W7.62mm_Socket_LongPads_With_A_Name_Longer_Than_A_Line_Of_The_\n"
            "    Sheet_Itself (U8.4)\n"
            "Внимание: карман 4: разные детали TL074 DIP-14_W7.62mm (U10.4) и CD4093\n"
            "    Socket_DIP-14_W7.62mm_Socket_LongPads_With_A_Name_Longer_Than_A_Line_Of_The_\n"
            "    Sheet_Itself (U8.4)\n");
}

// Outside text in wide characters takes two columns a character, and the
// sheet's lines keep within 80 columns; control characters, bidirectional
// controls and noncharacters of a name are shown as "?".
TEST(SetupSheet, CountsColumnsAndShowsHostileTextHarmlessly) {
  SheetBoard board = Board(brel::BrelData);
  board.Name = "b\xff\xfe\xe2\x80\xae";
  board.PositionsFile = "b\xff\xfe\xe2\x80\xae.pos";
  SheetJob job{1, "", "b___-1.job", {}};
  // Each designator is 7 columns wide, 8 with its space. The row starts with 26 columns, so six
  // designators reach 74 and a seventh would reach 82. Counted in characters instead of columns,
  // the nine would fit on one line.
  for (int i = 1; i <= 9; ++i) job.Parts.push_back(Ic("電阻器" + std::to_string(i), "電阻器", 12));
  // ESC and the two-byte U+009B in the designator become one "?" each, while the harmless "[2J"
  // between them stays; the value ends in the noncharacter U+FFFE.
  job.Parts.push_back(Ic("U1\x1b[2J\xc2\x9b", "74HC\xef\xbf\xbe", 12));
  EXPECT_EQ(JobSetupSheet(board, job, 1).Text,
            "Лист наладки: задание 1 из 1\n"
            "Плата: b??? (b???.pos)\n"
            "Машина: brel\n"
            "Сторона: верхняя, поворот платы: 0 (--rotate 0)\n"
            "Базовое отверстие: X 0, Y 0 (в координатах поля)\n"
            "Сдвиг платы: --offset 0,0\n"
            "Файл задания: b___-1.job\n"
            "Элементов: 10\n"
            "\n"
            "Загрузить:\n"
            "код ИМС 12: 10 шт.\n"
            "    74HC? DIP-14_W7.62mm: U1?[2J?\n"
            "    電阻器 DIP-14_W7.62mm: 電阻器1 電阻器2 電阻器3 電阻器4 電阻器5 電阻器6\n"
            "        電阻器7 電阻器8 電阻器9\n");
}

// The board's sheet tells the table's travel and how far it may be from the
// shortest after the counts; the jobs' sheets do not.
TEST(SetupSheet, BoardSheetTellsTheTravelAndHowFarItMayBeFromTheShortest) {
  SheetBoard board = Board(brel::BrelData);
  const SheetJob job{1, "", "board-1.job", {Ic("U1", "74HC00", 12), Ic("U2", "74HC00", 12)}};
  const std::string job_sheet = JobSetupSheet(board, job, 1).Text;
  // The travel 12345.5 is shown as 12346. It exceeds the bound 12000.9 by 344.6, which is 2.87 %,
  // shown as 2.9. The job's sheet was taken before this line so that the comparison below proves
  // the gap leaves it unchanged.
  board.Gap = PlanShownGap(12345.5, 12000.9);
  EXPECT_EQ(JobSetupSheet(board, job, 1).Text, job_sheet);
  EXPECT_EQ(BoardSetupSheet(board, {job}),
            "Лист наладки платы board\n"
            "Плата: board (board.pos)\n"
            "Машина: brel\n"
            "Сторона: верхняя, поворот платы: 0 (--rotate 0)\n"
            "Базовое отверстие: X 0, Y 0 (в координатах поля)\n"
            "Сдвиг платы: --offset 0,0\n"
            "Заданий: 1, элементов: 2\n"
            "Путь стола: 12346, не длиннее кратчайшего более чем на 2.9 %\n"
            "\n"
            "Задание 1, 2 шт.:\n"
            "    код ИМС 12: 2 шт.\n"
            "        74HC00 DIP-14_W7.62mm: 2 шт.\n"
            "\n"
            "Вся плата, 2 шт.:\n"
            "    код ИМС 12: 2 шт.\n"
            "        74HC00 DIP-14_W7.62mm: 2 шт.\n");
}

// vastor tells apart the kind, the lead, the spacing, a resistor's body and
// the method; a link has no body.
TEST(SetupSheet, VastorGroupsByKindLeadSpacingBodyAndMethod) {
  // Lead and spacing are fixed, so only kind, body and method can split the groups. A link gets an
  // empty value, and its row then shows the package alone: "R: W1".
  const auto axial = [](const std::string& designator, double kind, double body, double method) {
    Element e;
    e.ElementKind = kind;
    e.LeadDiameter = 0.6;
    e.HoleSpacing = 12.7;
    e.BodyDiameter = body;
    e.InsertMethod = method;
    return SheetPart{designator, kind == 0 ? "10k" : "", "R", e};
  };
  // R1 and R2 agree in everything and share a group. R4 differs by method and R3 by body; R4 comes
  // first, so body is compared before method, and the link follows the resistors although it is
  // second in the job.
  const SheetJob job{1,
                     "MIXER1",
                     "MIXER-1.job",
                     {axial("R1", 0, 2.5, 1), axial("W1", 1, 0, 2), axial("R2", 0, 2.5, 1),
                      axial("R3", 0, 3.2, 1), axial("R4", 0, 2.5, 3)}};
  const std::string text = JobSetupSheet(Board(vastor::VastorData), job, 1).Text;
  EXPECT_NE(text.find("Программа: MIXER1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Загрузить:\n"
                      "резистор, вывод 0.60, шаг 12.700, корпус 2.50, с контролем: 2 шт.\n"
                      "    10k R: R1 R2\n"
                      "резистор, вывод 0.60, шаг 12.700, корпус 2.50, с переносом СК: 1 шт.\n"
                      "    10k R: R4\n"
                      "резистор, вывод 0.60, шаг 12.700, корпус 3.20, с контролем: 1 шт.\n"
                      "    10k R: R3\n"
                      "перемычка, вывод 0.60, шаг 12.700, без контроля: 1 шт.\n"
                      "    R: W1\n"),
            std::string::npos)
      << text;
}

// melkan: two different parts at one pocket of a job are warned of; the
// same part at the same pockets is not.
TEST(SetupSheet, WarnsOfTwoDifferentPartsInOnePocket) {
  const auto ic = [](const std::string& designator, const std::string& value, double first,
                     double last) {
    Element e;
    e.FirstPocket = first;
    e.LastPocket = last;
    return SheetPart{designator, value, "DIP-14", e};
  };
  // Pocket 2 lies in both 1–2 and 2–3, so U1 and U3 collide although they stand in different
  // groups. U4 and U5 collide inside one group, whose equal ends are written as the single "карман
  // 5".
  const SheetJob job{1,
                     "P1",
                     "P-1.job",
                     {ic("U1", "74LS00", 1, 2), ic("U2", "74LS00", 1, 2), ic("U3", "74LS04", 2, 3),
                      ic("U4", "74LS08", 5, 5), ic("U5", "74LS32", 5, 5)}};
  const SetupSheet sheet = JobSetupSheet(Board(melkan::MelkanData), job, 1);
  // Comparing the whole list also proves that U1 and U2, the same part in the same pockets, add no
  // warning. The strings lack the "Внимание: " that the sheet's text puts before them.
  EXPECT_EQ(sheet.Warnings,
            (std::vector<std::string>{
                "карман 2: разные детали 74LS00 DIP-14 (U1) и 74LS04 DIP-14 (U3)",
                "карман 5: разные детали 74LS08 DIP-14 (U4) и 74LS32 DIP-14 (U5)"}));
  EXPECT_NE(sheet.Text.find("карманы 1–2: 2 шт.\n    74LS00 DIP-14: U1 U2\n"), std::string::npos);
  EXPECT_NE(sheet.Text.find("карман 5: 2 шт.\n    74LS08 DIP-14: U4\n    74LS32 DIP-14: U5\n"),
            std::string::npos)
      << sheet.Text;
  EXPECT_NE(sheet.Text.find("\n\nВнимание: карман 2: разные детали 74LS00 DIP-14 (U1) и 74LS04 "
                            "DIP-14 (U3)\n"),
            std::string::npos)
      << sheet.Text;
}

// Random jobs of every machine: each designator of the job exactly once
// among the sheet's lists, the groups' counts adding up to the job's parts,
// every line within 80 columns (long names and lists wrapped).
TEST(SetupSheet, NamesEveryPartOnceAndCountsThemAll) {
  // A fixed seed with plain remainders instead of library distributions gives the same jobs on
  // every standard library, so a failure can be repeated.
  std::mt19937 random(11);
  for (const ListedMachine& listed : ListedMachines()) {
    // Owns the machine whose data the pointer below refers to, so it has to live through the
    // rounds.
    const std::unique_ptr<Machine> made = listed.Make();
    const MachineData* machine = &made->Data();
    for (int round = 0; round < 30; ++round) {
      SheetJob job{1, "P1", "P-1.job", {}};
      const int count = 1 + static_cast<int>(random() % 20);
      for (int i = 0; i < count; ++i) {
        // Fields for the different machines are filled together, so the same loop serves each
        // machine whichever of them its sheet groups by.
        Element e;
        e.IcCode = static_cast<double>(random() % 3);
        e.ElementKind = static_cast<double>(random() % 2);
        e.LeadDiameter = 0.6;
        e.HoleSpacing = 10.5 + static_cast<double>(random() % 2);
        e.BodyDiameter = 2.5;
        e.InsertMethod = 1 + static_cast<double>(random() % 3);
        e.FirstPocket = 1 + static_cast<double>(random() % 4);
        // Either equal to the first pocket or one above it, so a range is never reversed and
        // neighbouring ranges often overlap.
        e.LastPocket = e.FirstPocket + static_cast<double>(random() % 2);
        // Every fifth round the row head alone takes 79 columns (4 + 70 + " PKG:"), which forces
        // the designators onto a continuation line.
        const std::string value =
            round % 5 == 0 ? std::string(70, 'v') : "V" + std::to_string(random() % 3);
        job.Parts.push_back({"D" + std::to_string(i) + (round % 7 == 0 ? std::string(30, 'x') : ""),
                             value, "PKG", e});
      }
      const std::string text = JobSetupSheet(Board(*machine), job, 1).Text;
      std::map<std::string, int> named;
      std::size_t total = 0;
      // Starts behind the heading, so that counts in the sheet's head are not added to the total.
      std::size_t begin = text.find("Загрузить:\n") + std::string("Загрузить:\n").size();
      for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
        const std::string line = text.substr(begin, end - begin);
        EXPECT_LE(Columns(line), 80u) << line;
        // The warnings after the blank line name designators again, in brackets; reading on would
        // count those parts twice.
        if (line.rfind("Внимание", 0) == 0 || line.empty()) break;
        std::smatch count_match;
        // Group headings start in the first column and end in their count, while rows of parts are
        // indented. The match points into the line, which therefore has to be a named string and
        // not a temporary.
        if (line[0] != ' ' &&
            std::regex_search(line, count_match, std::regex(R"(: (\d+) шт\.$)"))) {
          total += std::stoul(count_match[1]);
          continue;
        }
        // A row carries its designators after the first ": ", a continuation line has no such mark
        // and is searched whole.
        std::string names =
            line.find(": ") != std::string::npos ? line.substr(line.find(": ") + 2) : line;
        // The trailing x belongs to the long names: without it such a name would be recorded as
        // its short beginning and not be found under the part's designator.
        static const std::regex designator(R"(D\d+x*)");
        for (std::sregex_iterator it(names.begin(), names.end(), designator), last; it != last;
             ++it)
          ++named[it->str()];
      }
      EXPECT_EQ(total, job.Parts.size());
      for (const SheetPart& part : job.Parts)
        EXPECT_EQ(named[part.Designator], 1) << part.Designator;
      // Catches a name on the sheet that belongs to no part, which the loop above, asking only for
      // the job's own designators, would not notice.
      EXPECT_EQ(named.size(), job.Parts.size());
    }
  }
}

}  // namespace
}  // namespace pcb
