// A program's run as its command line starts it: a refusal, help or the
// version, a plan, or the run with its job read and tried first.
#include "run/command_run.hpp"

#include <optional>

#include "io/console.hpp"
#include "io/directory_replace.hpp"
#include "io/graphics_screen.hpp"
#include "io/output_paths.hpp"
#include "io/program_starter.hpp"
#include "machine/answer_file.hpp"
#include "machine/machine_import.hpp"
#include "run/command_line.hpp"
#include "run/placement_run.hpp"
#include "run/plan_run.hpp"
#include "text/expected.hpp"
#include "text/shown_text.hpp"
#include "text/text_file.hpp"

namespace pcb {

int RunCommand(Machine& machine, const std::vector<std::string>& arguments, Console& console,
               GraphicsScreen& screen, ProgramStarter& starter, std::ostream& errors,
               std::ostream* failures) {
  return RunCommand(machine, ParseCommandLine(arguments, machine.NamedJob()), console, screen,
                    starter, errors, failures);
}

int RunCommand(Machine& machine, const Expected<CommandLine>& command, Console& console,
               GraphicsScreen& screen, ProgramStarter& starter, std::ostream& errors,
               std::ostream* failures) {
  const auto refuse = [&](const Fault& fault) {
    errors << machine.Name() << ": " << fault.Message() << " (см. " << machine.Name()
           << " --help)\n";
    return 2;
  };
  if (!command) return refuse(command.Faults().front());
  switch (command->Action) {
    case CommandAction::Help:
      console.Write(HelpText(machine));
      return 0;
    case CommandAction::Version:
      console.Write(VersionText(machine));
      return 0;
    case CommandAction::Run:
      break;
  }
  const RunOptions& options = command->Options;
  // A whole board is planned as jobs and their files: no dialogue, no
  // screen, nothing started.
  if (options.PlanDirectory) {
    // Before the import: the plan would take the place of the directory the
    // run (and the shell) stands in.
    if (HoldsCurrentDirectory(*options.PlanDirectory))
      return refuse(Failure("--plan «" + Shown(*options.PlanDirectory, ShownArgument) +
                            "»: это текущий каталог или каталог над ним, а план заменяет "
                            "свой каталог целиком"));
    return RunBoardPlan(machine, options, console, errors, failures);
  }
  // One path, one output: nothing that a file of the run holds is lost to
  // another file of the same run.
  if (const Expected<void> apart =
          CheckFilesApart(RunOutputs(options, machine.ReportFileName()), RunInputs(options));
      !apart)
    return refuse(apart.Faults().front());

  RunSources sources;
  sources.Failures = failures;

  // A job from the board's design is read whole and valid before anything
  // else happens, or refused.
  std::optional<JobImport> import;
  if (options.Import) {
    Expected<JobImport> imported = ImportJob(*options.Import, machine);
    if (!imported) {
      for (const std::string& line : imported.Messages()) errors << line << '\n';
      errors << machine.Name() << ": задание не импортировано\n";
      return 2;
    }
    import = *std::move(imported);
    // The parts left out, the rows that chose none, and the summary.
    for (const std::string& line : import->Notes) errors << line << '\n';
    sources.Imported = &import->Job;
  }

  // So is a job file: tried whole before the run starts, then read again by
  // the run's dialogue.
  std::optional<AnswerFile> answers;
  if (options.JobFile) {
    Expected<std::string> text = ReadCappedFile(*options.JobFile, MaxJobFileBytes);
    const Expected<void> taken =
        text ? CheckAnswerFile(machine, *options.JobFile, *text) : Expected<void>(text.Faults());
    if (!taken) {
      errors << taken.Faults().front().Message() << '\n';
      return 2;
    }
    answers.emplace(*options.JobFile, *std::move(text));
    sources.Answers = &*answers;
  }
  try {
    return RunPlacement(machine, console, screen, starter, options, sources);
  } catch (const InputEnded&) {
    // Only the answers of a job file end so (RunPlacement ends the
    // console's input itself): at a fault of the file.  What the trial took
    // the run takes too; kept for safety's sake.
    console.Flush();
    for (const std::string& line : answers->Taken().Messages()) errors << line << '\n';
    return 2;
  }
}

}  // namespace pcb
