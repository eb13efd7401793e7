// What a run is asked to do besides the dialogue: the options of the command
// line as the run and the modules that serve them take them.
#pragma once

#include <optional>
#include <string>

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

// A panel: copies of the board side by side on the table, Columns along X
// and Rows along Y, copy (i, j) shifted by (i * PitchX, j * PitchY) mm.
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
  BoardSide Side = BoardSide::Top;
  // How the board lies turned on the table: 0, 90, 180 or 270 degrees
  // counter-clockwise about the design's origin, before the offset.
  int Rotate = 0;
  // The board repeated as a panel (--panel, --pitch): after the side and
  // the turn, before the offset.
  std::optional<PanelOptions> Panel;
  // The opening answers of a job with a named control program (vastor,
  // melkan): the name in code page 866, and the table circle.
  std::string ProgramName;
  double TableCircle = 0;
};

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
