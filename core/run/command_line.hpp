// The programs' command line: the options a run is started with, and the one
// parser that turns the arguments into them, GNU style.
#pragma once

#include <string>
#include <vector>

#include "model/run_options.hpp"
#include "text/expected.hpp"

namespace pcb {

// What the program was told to do.
enum class CommandAction { Run, Help, Version };

struct CommandLine {
  CommandAction Action = CommandAction::Run;
  RunOptions Options;
};

// The arguments after the program's name, or what is wrong with them: the
// first refusal (UTF-8, one line without line end).  `named_job`: the
// program asks for a control program name and a table circle (and so takes
// --name and --table-circle with --import).
Expected<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, bool named_job);

class Machine;

// What --help writes: what the program is for, its options, its files and
// its exit statuses (code page 866, lines within the 80 columns).
std::string HelpText(const Machine& machine);
// What --version writes: the program's name and the suite's version.
std::string VersionText(const Machine& machine);

}  // namespace pcb
