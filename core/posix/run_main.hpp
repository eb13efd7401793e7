// Program start: a run on the terminal, the SDL screen and posix_spawn, with
// the command line the program was started with.
#pragma once

#include "machine/machine.hpp"

namespace pcb {

// The run of `machine` with the program's arguments; its window is titled
// with the machine's name.  The exit status.
[[nodiscard]] int RunMain(Machine& machine, int argc, char** argv);

}  // namespace pcb
