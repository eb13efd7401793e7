// The programs' command line: the options a run is started with, and the one
// parser that turns the arguments into them, GNU style.
#pragma once

#include <optional>
#include <string>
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

// A job read from the board's design instead of the dialogue.
struct ImportOptions {
  std::string PositionsFile;  // the part positions exported by the CAD tool
  std::string PartsFile;      // which parts this machine places, and how
  double BaseHoleX = 0;       // field coordinates
  double BaseHoleY = 0;
  double OffsetX = 0;  // added to the positions' coordinates
  double OffsetY = 0;
  BoardSide Side = BoardSide::Top;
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
};

// What the program was told to do.
enum class CommandAction { Run, Help, Version, Refuse };

struct CommandLine {
  CommandAction Action = CommandAction::Run;
  RunOptions Options;
  // For Refuse: what is wrong (UTF-8, one line without line end).
  std::string Error;
};

// The arguments after the program's name.  `named_job`: the program asks for
// a control program name and a table circle (and so takes --name and
// --table-circle with --import).
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             bool named_job);

class PlacementProgram;

// What --help writes: what the program is for, its options, its files and
// its exit statuses (code page 866, lines within the 80 columns).
std::string HelpText(const PlacementProgram& program);
// What --version writes: the program's name and the suite's version.
std::string VersionText(const PlacementProgram& program);

}  // namespace pcb
