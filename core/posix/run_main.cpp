// The programs' main: the command line parsed once, the terminal's line
// editor, console, window and starter made, the run's exit status.
#include "posix/run_main.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "io/console.hpp"
#include "io/program_starter.hpp"
#include "posix/line_editor.hpp"
#include "posix/sdl_screen.hpp"
#include "run/command_line.hpp"
#include "run/command_run.hpp"

namespace pcb {

namespace {

// True when standard error goes where standard output goes (the same
// terminal, file or pipe): a line on the console is seen there already.
bool ErrorsGoWithTheConsole() {
  struct stat output {};
  struct stat errors {};
  return fstat(STDOUT_FILENO, &output) == 0 && fstat(STDERR_FILENO, &errors) == 0 &&
         output.st_dev == errors.st_dev && output.st_ino == errors.st_ino;
}

}  // namespace

int RunMain(Machine& machine, int argc, char** argv) {
  // A console that went away must not end the run before the report.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  // Answers typed at a terminal are edited there; the command line says
  // whether they are kept for later runs.  Help, the version and a refused
  // command line read nothing and leave the terminal alone.
  Expected<CommandLine> command = ParseCommandLine(arguments, machine.NamedJob());
  if (command && argc > 0 && std::strchr(argv[0], '/') != nullptr)
    command->Options.StartedAs = argv[0];
  std::unique_ptr<LineEditor> editor;
  if (command && command->Action == CommandAction::Run && !command->Options.PlanDirectory)
    editor = OpenLineEditor(machine.Name(), command->Options.KeepHistory);
  TerminalConsole console(editor.get());
  SdlScreen screen(machine.Name());
  PosixProgramStarter starter;
  // A file that cannot be written is named on standard error too, where the
  // operator sees it when standard output goes to a file or a pipe.
  std::ostream* failures = ErrorsGoWithTheConsole() ? nullptr : &std::cerr;
  int status = RunCommand(machine, command, console, screen, starter, std::cerr, failures);
  console.Flush();
  // What could not be written to standard output is lost for the operator:
  // said on standard error, and the run has not succeeded.
  if (const Expected<void> delivered = console.Delivered(); !delivered) {
    std::cerr << machine.Name() << ": write error: " << delivered.Faults().front().Message()
              << '\n';
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace pcb
