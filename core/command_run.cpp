#include "command_run.hpp"

#include "command_line.hpp"

namespace pcb {

int RunCommand(PlacementProgram& program,
               const std::vector<std::string>& arguments, Console& console,
               GraphicsScreen& screen, ProgramStarter& starter,
               std::ostream& errors) {
  const CommandLine command = ParseCommandLine(arguments, program.NamedJob());
  switch (command.Action) {
    case CommandAction::Refuse:
      errors << program.Name() << ": " << command.Error << " (см. "
             << program.Name() << " --help)\n";
      return 2;
    case CommandAction::Help:
      console.Write(HelpText(program));
      return 0;
    case CommandAction::Version:
      console.Write(VersionText(program));
      return 0;
    case CommandAction::Run:
      break;
  }
  return RunPlacement(program, console, screen, starter, command.Options);
}

}  // namespace pcb
