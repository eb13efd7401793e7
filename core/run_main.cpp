#include "run_main.hpp"

#include <csignal>

#include "sdl_screen.hpp"

namespace pcb {

int RunMain(PlacementProgram& program, const std::string& window_title) {
  // A console that went away must not end the run before the report.
  std::signal(SIGPIPE, SIG_IGN);
  TerminalConsole console;
  SdlScreen screen(window_title);
  PosixProgramStarter starter;
  const int status = RunPlacement(program, console, screen, starter);
  console.Flush();
  return status;
}

}  // namespace pcb
