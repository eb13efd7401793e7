// Panels (--panel, --pitch): a board repeated as copies side by side gives
// the same import and the same plan as the panel written out by hand, every
// copy of every part once under its own designator; and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "brel/brel_machine.hpp"
#include "footprint_pads.hpp"
#include "io/directory_manifest.hpp"
#include "machine/machine_import.hpp"
#include "run/command_line.hpp"
#include "run_harness.hpp"
#include "text/numbers.hpp"
#include "vastor/vastor_machine.hpp"

namespace pcb {
namespace {

using testing::ReadWholeFile;
using testing::RunWithArguments;
using testing::ScratchDirectory;
using Arguments = std::vector<std::string>;

// A row of a position file in CSV form.
struct Row {
  std::string ref, value, package;
  double x, y, rotation;
  std::string side;
};

// A small board: ICs at 0 and 180 degrees and one at 90, a resistor and a
// capacitor that no row takes, an IC on the bottom side.
const std::vector<Row> IcBoard = {
    {"U1", "74HC00", "DIP-14_W7.62mm", 10, 10, 0, "top"},
    {"U2", "74HC00", "DIP-14_W7.62mm", 30, 12, 180, "top"},
    {"R1", "10k", "R_Axial_P10.16mm", 20, 25, 0, "top"},
    {"U3", "74HC04", "DIP-16_W7.62mm", 12, 40, 0, "top"},
    {"U4", "74HC04", "DIP-16_W7.62mm", 35, 38, 90, "top"},
    {"C1", "100n", "C_Disc", 5, 30, 90, "top"},
    {"U5", "74HC00", "DIP-14_W7.62mm", 40, 20, 0, "bottom"},
};
const std::string IcParts =
    "Package,IcCode,PlaceX,PlaceY\nDIP-14_W7.62mm,12,3.81,-7.62\nDIP-16_W7.62mm,13,3.81,-8.89\n";

std::string PositionText(const std::vector<Row>& rows) {
  std::ostringstream text;
  text.precision(17);
  text << "Ref,Val,Package,PosX,PosY,Rot,Side\n";
  for (const Row& r : rows)
    text << r.ref << "," << r.value << "," << r.package << "," << r.x << "," << r.y << ","
         << r.rotation << "," << r.side << "\n";
  return text.str();
}

// The panel written out by hand as designed: copy k (from 1, row by row)
// of every row, its designator with ".k", shifted by (i * px, j * py) in
// the design's frame, whichever way the panel then lies on the table; the
// copies in `skipped` not written.
std::vector<Row> WrittenOut(const std::vector<Row>& board, int columns, int rows, double px,
                            double py, const std::set<int>& skipped = {}) {
  std::vector<Row> panel;
  for (int copy = 0; copy < columns * rows; ++copy) {
    if (skipped.count(copy + 1)) continue;
    for (Row r : board) {
      r.ref += '.';
      r.ref += std::to_string(copy + 1);
      r.x += (copy % columns) * px;
      r.y += (copy / columns) * py;
      panel.push_back(r);
    }
  }
  return panel;
}

// Every file of a plan directory by name; in the set-up sheets the lines
// that tell the panel and its copies left out (the panel written out is no
// panel) left out, and so the record of the files' hashes.
std::map<std::string, std::string> PlanFilesIn(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename() == ManifestName) continue;
    std::string text = ReadWholeFile(entry.path()).value_or("");
    for (const char* line : {"\nПанель: ", "\nБрак: "})
      if (const std::size_t at = text.find(line); at != std::string::npos)
        text.erase(at, text.find('\n', at + 1) - at);
    files[entry.path().filename().string()] = text;
  }
  return files;
}

// The panel planned, and the same panel written out as one position file
// planned: the same files, byte for byte, and the same jobs; for brel
// with the board as it lies and turned, for vastor with axial parts.
TEST(Panel, PlansAsTheSamePanelWrittenOutByHand) {
  brel::BrelMachine brel;
  vastor::VastorMachine vastor;
  const std::vector<Row> axials = {
      {"R1", "10k", "R_Axial_P10.16mm", 10, 10, 0, "top"},
      {"R2", "22k", "R_Axial_P10.16mm", 10, 20, 90, "top"},
      {"W1", "link", "W_P12.7mm", 30, 15, 180, "top"},
      {"U1", "74HC00", "DIP-14_W7.62mm", 25, 5, 0, "top"},
  };
  const std::string axial_parts =
      "Package,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod,PlaceX,PlaceY\n"
      "R_Axial_P10.16mm,0.6,10.5,0,2.5,1,5.08,\nW_P12.7mm,0.6,12.7,1,,2,6.35,\n";
  const struct {
    const char* what;
    Machine* machine;
    std::vector<Row> board;
    std::string parts;
    int columns, rows;
    double px, py;
    std::set<int> skipped;
    Arguments more;
  } cases[] = {
      {"brel, 3 x 2", &brel, IcBoard, IcParts, 3, 2, 45, 40, {}, {"--base-hole", "0,0"}},
      {"brel turned, 2 x 3",
       &brel,
       IcBoard,
       IcParts,
       2,
       3,
       45,
       40,
       {},
       {"--base-hole", "0,0", "--rotate", "90", "--offset", "125,0"}},
      {"brel, the bottom side of a 2 x 2 without copy 3",
       &brel,
       IcBoard,
       IcParts,
       2,
       2,
       45,
       40,
       {3},
       {"--base-hole", "0,0", "--side", "bottom", "--offset", "130,0", "--skip-copies", "3"}},
      {"vastor, 4 x 1 without copies 1 and 4",
       &vastor,
       axials,
       axial_parts,
       4,
       1,
       40,
       0,
       {1, 4},
       {"--base-hole", "5,5", "--name", "PANEL", "--table-circle", "1", "--offset", "0,3",
        "--skip-copies", "4,1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory place;
    std::filesystem::create_directories(place.Path() / "board");
    std::filesystem::create_directories(place.Path() / "written");
    std::ofstream(place.Path() / "board" / "panel.csv") << PositionText(c.board);
    std::ofstream(place.Path() / "written" / "panel.csv")
        << PositionText(WrittenOut(c.board, c.columns, c.rows, c.px, c.py, c.skipped));
    std::ofstream(place.Path() / "parts.csv") << c.parts;
    const auto plan = [&](const std::string& from, Arguments more) {
      Arguments arguments = {"--import", (place.Path() / from / "panel.csv").string(),
                             "--parts",  (place.Path() / "parts.csv").string(),
                             "--plan",   (place.Path() / from / "plan").string()};
      arguments.insert(arguments.end(), more.begin(), more.end());
      return RunWithArguments(*c.machine, arguments, "");
    };
    Arguments as_panel = c.more;
    as_panel.insert(as_panel.end(),
                    {"--panel", std::to_string(c.columns) + "x" + std::to_string(c.rows), "--pitch",
                     ShortestForm(c.px) + "," + ShortestForm(c.py)});
    const auto panel = plan("board", as_panel);
    Arguments plain = c.more;  // the written panel is no panel: no copies to leave out
    if (!c.skipped.empty()) plain.resize(plain.size() - 2);
    const auto written = plan("written", plain);
    ASSERT_EQ(panel.run.status, 0) << panel.errors;
    ASSERT_EQ(written.run.status, 0) << written.errors;
    const std::string board_dir = (place.Path() / "board").string() + "/";
    const std::string written_dir = (place.Path() / "written").string() + "/";
    std::string summary = panel.run.output;
    for (std::size_t at; (at = summary.find(board_dir)) != std::string::npos;)
      summary.replace(at, board_dir.size(), written_dir);
    // The same jobs and totals; the panel's line of the copies left out
    // and the plan of the other turn (of a panel as a whole) aside.
    const auto jobs = [](const std::string& text) {
      return text.substr(0, std::min(text.find("Брак: "), text.find("Не в плане")));
    };
    if (!c.skipped.empty()) {
      EXPECT_NE(panel.run.output.find("Брак: копи"), std::string::npos) << panel.run.output;
    }
    EXPECT_EQ(jobs(summary), jobs(written.run.output));
    EXPECT_EQ(PlanFilesIn(place.Path() / "board" / "plan"),
              PlanFilesIn(place.Path() / "written" / "plan"));
  }
}

// Every copy of every part taken exactly once, in the copies' order (row
// by row from the copy at (0, 0)), each under its own designator; the parts
// left out of every copy named likewise.
TEST(Panel, TakesEveryCopyOfEveryPartOnceUnderItsOwnDesignator) {
  brel::BrelMachine brel;
  ImportOptions options;
  options.PositionsFile = "pos";
  options.PartsFile = "parts";
  options.Panel = PanelOptions{3, 2, 35, 40};
  const Expected<BoardImport> outcome =
      ImportBoardFromTexts(options, PositionText(IcBoard), IcParts, brel);
  ASSERT_TRUE(outcome) << outcome.Messages().front();
  std::vector<std::string> taken;
  std::set<std::string> distinct;
  for (const ImportedPart& part : outcome->Board.Parts) {
    taken.push_back(part.Designator);
    distinct.insert(part.Designator);
  }
  std::vector<std::string> expected;
  for (int copy = 1; copy <= 6; ++copy)
    for (const char* ref : {"U1", "U2", "U3"})
      expected.push_back(std::string(ref).append(1, '.').append(std::to_string(copy)));
  EXPECT_EQ(taken, expected);
  EXPECT_EQ(distinct.size(), taken.size());
  // Copy 5 is (1, 1): shifted by (35, 40) from copy 1.
  EXPECT_EQ(outcome->Board.Parts[12].Element.X, outcome->Board.Parts[0].Element.X + 35);
  EXPECT_EQ(outcome->Board.Parts[12].Element.Y, outcome->Board.Parts[0].Element.Y + 40);
  std::multiset<std::string> left_out;
  for (const LeftOutPart& part : outcome->Board.LeftOut) left_out.insert(part.Designator);
  EXPECT_EQ(left_out.size(), 4u * 6u);
  EXPECT_EQ(left_out.count("U4.6"), 1u);
  EXPECT_EQ(left_out.count("C1.3"), 1u);
  EXPECT_EQ(outcome->Notes.back(),
            "brel: взято деталей — 18; пропущено: нет в таблице деталей — 12, на стороне "
            "bottom — 6, под углом для другого --rotate — 6");
}

// The panel is one physical thing: copy (i, j) lies at (i * PX, j * PY)
// from copy (0, 0) as designed, and the whole panel is turned over (for the
// bottom side) and turned on the table as one piece.  Each copy keeps its
// number: U1.2 lies where the pads of copy 2's U1 lie as the machine sees
// the panel, on either side and in every turn; a copy left out is missing
// and the others keep their numbers.
TEST(Panel, CopiesKeepTheirNumbersOnEitherSideAndInEveryTurn) {
  vastor::VastorMachine vastor;  // it places at every right angle
  const std::vector<Row> board = {
      {"U1", "74HC00", "DIP-14_W7.62mm", 10, 30, 0, "top"},
      {"U2", "74HC00", "DIP-14_W7.62mm", 30, 30, 90, "bottom"},
      {"C1", "100n", "C_Disc", 2, 2, 0, "top"},
  };
  const std::string parts =
      "Package,LeadDiameter,HoleSpacing,ElementKind,BodyDiameter,InsertMethod,PlaceX,PlaceY\n"
      "DIP-14_W7.62mm,0.6,20,1,,1,3.81,-7.62\n";
  const std::vector<testing::Point> pads = testing::DipPads(14, 7.62);
  for (const BoardSide side : {BoardSide::Top, BoardSide::Bottom})
    for (const int turn : {0, 90, 180, 270}) {
      const std::string name = std::string(side == BoardSide::Top ? "top" : "bottom") +
                               ", turned " + std::to_string(turn);
      ImportOptions options;
      options.PositionsFile = "pos";
      options.PartsFile = "parts";
      options.ProgramName = "P";
      options.TableCircle = 1;
      options.Side = side;
      options.Rotate = turn;
      options.OffsetX = options.OffsetY = 125;
      options.Panel = PanelOptions{3, 2, 40, 45};
      options.SkippedCopies = {5};
      const Expected<BoardImport> outcome =
          ImportBoardFromTexts(options, PositionText(board), parts, vastor);
      ASSERT_TRUE(outcome) << name << ": " << ::testing::PrintToString(outcome.Messages());
      const Row& part = side == BoardSide::Top ? board[0] : board[1];
      std::vector<std::string> expected, taken;
      for (int copy = 1; copy <= 6; ++copy)
        if (copy != 5) expected.push_back(part.ref + "." + std::to_string(copy));
      for (const ImportedPart& imported : outcome->Board.Parts) {
        taken.push_back(imported.Designator);
        const int copy = std::stoi(imported.Designator.substr(3)) - 1;
        const std::vector<testing::Point> seen =
            testing::PadsOnTable(pads, part.x + (copy % 3) * 40, part.y + (copy / 3) * 45,
                                 part.rotation, side, turn, {125, 125});
        const testing::Point centre = testing::Centre(seen);
        EXPECT_NEAR(imported.Element.X, centre.X, 1e-9) << name << ": " << imported.Designator;
        EXPECT_NEAR(imported.Element.Y, centre.Y, 1e-9) << name << ": " << imported.Designator;
      }
      EXPECT_EQ(taken, expected) << name;
      EXPECT_EQ(outcome->Notes.back().substr(outcome->Notes.back().rfind("; ")),
                "; копия панели 5 не собирается (--skip-copies)")
          << name;
    }
}

// What the command line and the import refuse of a panel: status 2, one
// line, nothing written or started.
TEST(Panel, RefusesWhatCannotBeAPanel) {
  brel::BrelMachine brel;
  const auto with = [](Arguments more) {
    Arguments arguments = {"--import", "pos.csv", "--parts", "parts.csv", "--base-hole", "0,0"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  const struct {
    Arguments arguments;
    std::string error;
  } cases[] = {
      {with({"--panel", "2x2"}),
       "brel: --panel и --pitch задаются вместе: копии платы и их шаг (см. brel --help)\n"},
      {with({"--pitch", "30,30"}),
       "brel: --panel и --pitch задаются вместе: копии платы и их шаг (см. brel --help)\n"},
      {{"--panel", "2x2", "--pitch", "30,30"},
       "brel: параметр --panel действует только вместе с --import (см. brel --help)\n"},
      {with({"--panel", "0x2", "--pitch", "1,1"}),
       "brel: --panel «0x2»: нужно CxR, целые C и R от 1 до 99, например 2x3 (см. brel --help)\n"},
      {with({"--panel", "100x1", "--pitch", "1,1"}),
       "brel: --panel «100x1»: нужно CxR, целые C и R от 1 до 99, например 2x3 (см. brel "
       "--help)\n"},
      {with({"--panel", "2x1.5", "--pitch", "1,1"}),
       "brel: --panel «2x1.5»: нужно CxR, целые C и R от 1 до 99, например 2x3 (см. brel "
       "--help)\n"},
      {with({"--panel", "+2x2", "--pitch", "1,1"}),
       "brel: --panel «+2x2»: нужно CxR, целые C и R от 1 до 99, например 2x3 (см. brel "
       "--help)\n"},
      {with({"--panel", "2x2", "--pitch", "30"}),
       "brel: --pitch «30»: нужны два числа через запятую, например 10,20 (см. brel --help)\n"},
      // The board's extent counts every part of the file, of either side and
      // whether this machine takes it or not: the ICs taken span 12.38 mm.
      {with({"--panel", "2x1", "--pitch", "20,0"}),
       "pos.csv: --pitch: шаг по X 20 короче, чем детали платы по X (35 мм): копии панели "
       "легли бы одна на другую\nbrel: задание не импортировано\n"},
      {with({"--panel", "2x1", "--pitch", "40,0", "--board-size", "45,50"}),
       "pos.csv: --pitch: шаг по X 40 короче платы по X (45 мм, --board-size): копии панели "
       "легли бы одна на другую\nbrel: задание не импортировано\n"},
      {with({"--panel", "2x1", "--pitch", "40,0", "--board-size", "30,50"}),
       "pos.csv: --board-size: плата по X 30 мм, а детали платы по X занимают 35 мм\nbrel: "
       "задание не импортировано\n"},
      {with({"--panel", "2x1", "--pitch", "40,0", "--board-size", "40,0"}),
       "brel: --board-size «40,0»: нужны два числа больше 0 через запятую, например 100,80 (см. "
       "brel --help)\n"},
      {with({"--board-size", "40,40"}),
       "brel: параметр --board-size действует только вместе с --panel (см. brel --help)\n"},
      {with({"--skip-copies", "2"}),
       "brel: параметр --skip-copies действует только вместе с --panel (см. brel --help)\n"},
      {with({"--panel", "2x2", "--pitch", "40,40", "--skip-copies", "2,5"}),
       "brel: --skip-copies: копии 5 нет в панели 2x2 (копии 1..4) (см. brel --help)\n"},
      {with({"--panel", "2x1", "--pitch", "40,40", "--skip-copies", "1,2,1"}),
       "brel: --skip-copies: не собирается ни одна копия панели 2x1 (см. brel --help)\n"},
      {with({"--panel", "2x1", "--pitch", "40,40", "--skip-copies", "0"}),
       "brel: --skip-copies «0»: нужны номера копий панели через запятую, например 2,5 (см. brel "
       "--help)\n"},
      {with({"--panel", "2x1", "--pitch", "40,40", "--skip-copies", "1,,2"}),
       "brel: --skip-copies «1,,2»: нужны номера копий панели через запятую, например 2,5 (см. "
       "brel --help)\n"},
      {with({"--panel", "1x2", "--pitch", "100,0"}),
       "pos.csv: --pitch: шаг по Y 0 не больше 0: копии панели легли бы одна на другую\nbrel: "
       "задание не импортировано\n"},
      {with({"--panel", "7x1", "--pitch", "36,0"}),
       "pos.csv:5: U3.7: деталь 21 для этой машины: в задании их не больше 20; всю плату делит "
       "на задания --plan КАТАЛОГ\nbrel: задание не импортировано\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const auto run = RunWithArguments(brel, c.arguments, "", [](const std::filesystem::path& at) {
      std::ofstream(at / "pos.csv") << PositionText(IcBoard);
      std::ofstream(at / "parts.csv") << IcParts;
    });
    EXPECT_EQ(run.run.status, 2);
    EXPECT_EQ(run.errors, c.error);
    EXPECT_TRUE(run.run.starts.empty());
    EXPECT_EQ(run.files.size(), 2u);
  }
}

// A panel that does not fit the field: the message gives the panel's
// extent and an offset for the whole panel, or says that none fits.
TEST(Panel, SuggestsAnOffsetForThePanelAsAWhole) {
  brel::BrelMachine brel;
  ImportOptions options;
  options.PositionsFile = "pos";
  options.PartsFile = "parts";
  options.Panel = PanelOptions{2, 1, 100, 0};
  options.OffsetX = 150;
  Expected<BoardImport> outcome =
      ImportBoardFromTexts(options, PositionText(IcBoard), IcParts, brel);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.Messages().back(),
            "pos: места деталей: X от 164 до 276, Y от 2 до 31; в поле 0..250 их приведёт "
            "--offset 124,0");
  options.Panel = PanelOptions{3, 1, 120, 0};
  outcome = ImportBoardFromTexts(options, PositionText(IcBoard), IcParts, brel);
  EXPECT_EQ(outcome.Messages().back(),
            "pos: места деталей: X от 164 до 416, Y от 2 до 31; поле 0..250 уже, чем они по X, "
            "никакой --offset их в него не приведёт");
}

}  // namespace
}  // namespace pcb
