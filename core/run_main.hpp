// Program start: a run on the terminal, the SDL screen and posix_spawn.
#pragma once

#include <string>

#include "job.hpp"

namespace pcb {

int RunMain(PlacementProgram& program, const std::string& window_title);

}  // namespace pcb
