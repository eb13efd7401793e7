// A job file read with --job under the fuzzer: the first byte chooses the
// program, the rest is the file.  A refused file has one message naming the
// file and, with a line, one of its lines; a file that is taken gives a job
// whose saved job is taken again and gives the same job.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "io/console.hpp"
#include "machine/answer_file.hpp"
#include "machine/correction_loop.hpp"
#include "machine/job_file.hpp"
#include "reader_fuzz.hpp"
#include "run/placement_run.hpp"
#include "suite/machine_list.hpp"

namespace {

using pcb::fuzz::Broken;
constexpr std::string_view Target = "job file";

// The saved job of what the file gives; the file must be taken.
std::string SavedJobOf(pcb::Machine& program, const std::string& text) {
  pcb::AnswerFile answers("job.txt", text);
  pcb::MemoryConsole console;
  pcb::ConsoleDialog dialog(console, &answers);
  pcb::PlacementJob job;
  pcb::AskFinalJob(program, dialog, job);
  return pcb::SavedJob(program, job);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const pcb::ListedMachine> machines = pcb::ListedMachines();
  const std::unique_ptr<pcb::Machine> chosen = machines[data[0] % machines.size()].Make();
  pcb::Machine& program = *chosen;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const pcb::Expected<void> taken = pcb::CheckAnswerFile(program, "job.txt", text);
  if (!taken) {
    if (taken.Faults().size() != 1) Broken(Target, "a refusal of more than one fault");
    pcb::fuzz::CheckFileMessage(Target, "job.txt", pcb::fuzz::LineCount(text),
                                taken.Faults().front().Message());
    return 0;
  }
  const std::string saved = SavedJobOf(program, text);
  const pcb::Expected<void> again = pcb::CheckAnswerFile(program, "job.txt", saved);
  if (!again)
    Broken(Target, "the saved job of a file taken is refused: " + again.Faults().front().Message());
  if (SavedJobOf(program, saved) != saved)
    Broken(Target, "the saved job of a file taken gives another job");
  return 0;
}
