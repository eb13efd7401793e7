// The command-line parser under the fuzzer: the first byte chooses a job with
// or without a named control program, the rest are the arguments, split at
// NUL bytes as the system hands them over; every outcome is checked.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "io/console.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "model/job.hpp"
#include "reader_fuzz.hpp"
#include "run/command_line.hpp"
#include "run/command_run.hpp"
#include "suite/machine_list.hpp"
#include "text/console_limits.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/shown_text.hpp"
#include "text/utf8.hpp"

namespace {

using pcb::fuzz::Broken;
constexpr std::string_view Target = "command line";

std::vector<std::string> SplitArguments(const char* data, std::size_t size) {
  std::vector<std::string> arguments;
  if (size == 0) return arguments;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == '\0') {
      arguments.emplace_back(data + start, i - start);
      start = i + 1;
    }
  }
  return arguments;
}

bool GivesImport(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (argument == "--import" || argument.rfind("--import=", 0) == 0) return true;
  return false;
}

void CheckFileName(const std::optional<std::string>& name, const char* option) {
  if (name && name->empty()) Broken(Target, std::string(option) + " kept an empty file name");
}

void CheckImport(const pcb::ImportOptions& import, bool named_job) {
  using pcb::fuzz::CheckFinite;
  if (import.PositionsFile.empty()) Broken(Target, "--import kept an empty file name");
  if (import.PartsFile.empty()) Broken(Target, "--parts kept an empty file name");
  CheckFinite(Target, "the base hole's X", import.BaseHoleX);
  CheckFinite(Target, "the base hole's Y", import.BaseHoleY);
  CheckFinite(Target, "the offset's X", import.OffsetX);
  CheckFinite(Target, "the offset's Y", import.OffsetY);
  CheckFinite(Target, "the table circle", import.TableCircle);
  if (named_job) {
    if (!pcb::AcceptTableCircle(import.TableCircle))
      Broken(Target, "the table circle " + pcb::ShortestForm(import.TableCircle) + " was kept");
    if (import.ProgramName.size() > pcb::MaxInputLine ||
        import.ProgramName.find_first_of("\r\n") != std::string::npos)
      Broken(Target, "a name that no typed line gives was kept");
  } else if (!import.ProgramName.empty() || import.TableCircle != 0) {
    Broken(Target, "a name or a table circle was kept for a job without them");
  }
}

// The first machine of the list whose job opens with a control program name
// or does not, as `named_job` says; null when there is none.
std::unique_ptr<pcb::Machine> MachineWithJob(bool named_job) {
  for (const pcb::ListedMachine& listed : pcb::ListedMachines())
    if (std::unique_ptr<pcb::Machine> machine = listed.Make(); machine->NamedJob() == named_job)
      return machine;
  return nullptr;
}

// The program started with the arguments: a refusal is one line on standard
// error and status 2 before anything else; help and version only write.
void CheckRun(const std::vector<std::string>& arguments, bool named_job,
              const pcb::Expected<pcb::CommandLine>& command) {
  const std::unique_ptr<pcb::Machine> machine = MachineWithJob(named_job);
  if (!machine) return;
  pcb::Machine& program = *machine;
  pcb::MemoryConsole console;
  pcb::MemoryScreen screen;
  pcb::RecordingStarter starter;
  std::ostringstream errors;
  const int status = pcb::RunCommand(program, arguments, console, screen, starter, errors);
  if (!starter.starts.empty() || screen.WasOpened())
    Broken(Target, "a run that was refused or asked for help went on");
  const std::string written = errors.str();
  if (!command) {
    if (status != 2) Broken(Target, "a refusal ended with " + std::to_string(status));
    if (!console.OutputCp866().empty()) Broken(Target, "a refusal wrote to the console");
    if (written.empty() || written.back() != '\n' ||
        !pcb::fuzz::IsOneLine(std::string_view(written).substr(0, written.size() - 1)) ||
        written.find(command.Faults().front().Message()) == std::string::npos)
      Broken(Target,
             "a refusal did not write its error as one line: \"" + pcb::Shown(written) + "\"");
  } else {
    if (status != 0) Broken(Target, "help or version ended with " + std::to_string(status));
    if (console.OutputCp866().empty() || !written.empty())
      Broken(Target, "help or version did not write to the console alone");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool named_job = (data[0] & 1) != 0;
  const std::vector<std::string> arguments =
      SplitArguments(reinterpret_cast<const char*>(data) + 1, size - 1);
  const pcb::Expected<pcb::CommandLine> command = pcb::ParseCommandLine(arguments, named_job);

  if (!command) {
    if (command.Faults().size() != 1) Broken(Target, "a refusal of more than one fault");
    const std::string error = command.Faults().front().Message();
    if (error.empty()) Broken(Target, "a refusal without an error");
    if (!pcb::fuzz::IsOneLine(error))
      Broken(Target, "the error \"" + pcb::Shown(error) + "\" is not one line");
    bool utf8 = true;
    for (const std::string& argument : arguments) utf8 = utf8 && pcb::IsUtf8(argument);
    if (utf8 && !pcb::IsUtf8(error))
      Broken(Target,
             "the error \"" + pcb::Shown(error) + "\" is not UTF-8, while the arguments are");
    CheckRun(arguments, named_job, command);
    return 0;
  }
  const pcb::RunOptions& options = command->Options;
  if (options.Import) {
    if (!GivesImport(arguments)) Broken(Target, "an import without --import");
    CheckImport(*options.Import, named_job);
  }
  CheckFileName(options.ProgramFile, "--program");
  CheckFileName(options.SaveJobFile, "--save-job");
  CheckFileName(options.PictureFile, "--picture");
  CheckFileName(options.JobFile, "--job");
  CheckFileName(options.PlanDirectory, "--plan");
  if (options.PlanDirectory &&
      (!options.Import || options.ProgramFile || options.PictureFile || options.SaveJobFile))
    Broken(Target, "a plan without an import, or with a file of its own jobs");

  if (command->Action != pcb::CommandAction::Run) CheckRun(arguments, named_job, command);
  return 0;
}
