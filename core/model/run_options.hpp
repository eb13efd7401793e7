// What a run is asked to do besides the dialogue: the options of the command
// line as the run and the modules that serve them take them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pcb {

// How the control program file is written.
enum class ProgramFormat {
  Dos,   // code page 866, CR LF after every line
  Unix,  // UTF-8, LF after every line
};

// Which route the table takes through the elements.
enum class RouteChoice {
  Greedy,    // nearest neighbour from the field's origin
  Shortest,  // the least table travel from the base hole and back
};

enum class BoardSide { Top, Bottom };

// How a position file writes the parts of the bottom side.
enum class BottomRows {
  // As seen from the top, as the design has them: X as on the top side, the
  // angle of the footprint flipped (mirrored in its own Y, then turned
  // counter-clockwise as seen from the top).
  TopView,
  // The same but X negated (KiCad's "negative X coordinates for footprints
  // on bottom layer").
  NegatedX,
  // As seen from below, the board turned over about its Y axis: X negated,
  // the angle counter-clockwise as seen from below.
  BottomView,
};

// A panel as designed: copies of the board side by side, Columns along X
// and Rows along Y, copy (i, j) shifted by (i * PitchX, j * PitchY) mm in
// the design's frame (the top view) from copy (0, 0), numbered 1..Copies()
// row by row from it.  The panel is turned over and turned on the table as
// one piece, so a copy keeps its number on either side and in every turn.
struct PanelOptions {
  int Columns = 1;  // 1..99
  int Rows = 1;     // 1..99
  double PitchX = 0;
  double PitchY = 0;
  int Copies() const { return Columns * Rows; }
};

// A job read from the board's design instead of the dialogue.
struct ImportOptions {
  std::string PositionsFile;  // the part positions exported by the CAD tool
  std::string PartsFile;      // which parts this machine places, and how
  double BaseHoleX = 0;       // field coordinates
  double BaseHoleY = 0;
  double OffsetX = 0;  // added to the positions' coordinates
  double OffsetY = 0;
  // The side the machine places: the bottom side with the board turned
  // over about the design's Y axis (design X becomes -X), before the turn.
  BoardSide Side = BoardSide::Top;
  BottomRows Bottom = BottomRows::TopView;  // how the file writes bottom parts
  // How the board lies turned on the table: 0, 90, 180 or 270 degrees
  // counter-clockwise about the design's origin, after it is turned over
  // and before the offset.
  int Rotate = 0;
  // The board repeated as a panel (--panel, --pitch), as designed: before
  // the board is turned over and turned.
  std::optional<PanelOptions> Panel;
  // The copies of the panel left out (bad boards marked on it), their
  // numbers ascending, each once; never all of them.
  std::vector<int> SkippedCopies;
  bool Skipped(int copy_number) const {
    for (const int skipped : SkippedCopies)
      if (skipped == copy_number) return true;
    return false;
  }
  // The board's size in millimetres along X and Y (--board-size): the
  // panel's copies lie at least that far apart.
  std::optional<std::pair<double, double>> BoardSize;
  // The opening answers of a job with a named control program (vastor,
  // melkan): the name in code page 866, and the table circle.
  std::string ProgramName;
  double TableCircle = 0;
};

// The copies of a panel that are left out, as the import's summary and the
// set-up sheets say it (UTF-8): "копии панели 2, 5 не собираются
// (--skip-copies)", "копия панели 2 не собирается (--skip-copies)".
std::string SkippedCopiesText(const std::vector<int>& copies);

// What a run is asked to do besides the dialogue, the listing, the screen
// and the report.  The defaults are a run with no options.
struct RunOptions {
  std::optional<std::string> ProgramFile;
  ProgramFormat Format = ProgramFormat::Dos;
  std::optional<std::string> SaveJobFile;
  RouteChoice Route = RouteChoice::Greedy;
  std::optional<std::string> PictureFile;
  std::optional<ImportOptions> Import;
  // The answers typed at the terminal are read from and kept in the
  // program's history file (--no-history: neither).
  bool KeepHistory = true;
  // The dialogue's answers read from this file instead of the console.
  std::optional<std::string> JobFile;
  // With Import: the whole board planned as jobs of at most MaxElements,
  // each job's files written into this directory; no dialogue, no screen.
  std::optional<std::string> PlanDirectory;
  // The program as it was started when that names its directory
  // ("build/bin/brel"): a command printed for the user starts it so.
  // Empty: by the machine's name, as the search path finds it.
  std::string StartedAs;
};

}  // namespace pcb
