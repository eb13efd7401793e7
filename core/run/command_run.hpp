// A program's run as started from a command line: help, version or a
// refusal, or the planning run with the options it was given.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "io/console.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "machine/machine.hpp"
#include "model/job.hpp"
#include "run/command_line.hpp"
#include "text/expected.hpp"

namespace pcb {

// `arguments`: those after the program's name.  Help and version go to the
// console, what is wrong with the command line or with the files it names
// to `errors` (standard error, UTF-8).  A file that the run cannot write is
// named on the console, and on `failures` too unless it is null.  Returns
// the exit status: 2 for a command line that cannot be used, an import or
// a job file that is refused, before anything else has happened.
[[nodiscard]] int RunCommand(Machine& machine, const std::vector<std::string>& arguments,
                             Console& console, GraphicsScreen& screen, ProgramStarter& starter,
                             std::ostream& errors, std::ostream* failures = nullptr);

// The same for a command line parsed already (ParseCommandLine), as the
// programs' main does to know beforehand how the console reads.
[[nodiscard]] int RunCommand(Machine& machine, const Expected<CommandLine>& command,
                             Console& console, GraphicsScreen& screen, ProgramStarter& starter,
                             std::ostream& errors, std::ostream* failures = nullptr);

}  // namespace pcb
