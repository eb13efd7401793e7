// Runs a program's whole planning run in-process: the job typed on an
// in-memory console, the route screen drawn in memory, the outside program's
// starts recorded, the files in memory (or, where a test needs the disk, in
// a fresh directory).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "io/console.hpp"
#include "io/file_system.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "model/job.hpp"
#include "run/command_run.hpp"
#include "run/placement_run.hpp"
#include "scratch_directory.hpp"
#include "text/cp866.hpp"

namespace pcb::testing {

struct RunResult {
  std::string output;  // the console transcript, UTF-8
  int status = -1;
  std::vector<std::string> starts;
  bool screen_opened = false;
  bool screen_closed = false;
  Surface screen;            // as drawn, completion message included
  std::vector<char> report;  // the report file's bytes, empty if none
  bool report_written = false;
};

// What the console, the screen and the starter of a run were left with.
inline void TakeDevices(RunResult& result, const MemoryConsole& console, const MemoryScreen& screen,
                        const RecordingStarter& starter) {
  result.output = console.Output();
  result.starts = starter.starts;
  result.screen_opened = screen.WasOpened();
  result.screen_closed = screen.WasClosed();
  result.screen = screen.Pixels();
}

// A run started with a command line.
struct CommandRunResult {
  RunResult run;
  std::string errors;  // standard error
  // Every file in the working directory afterwards, by name, with its bytes
  // (directories as "<dir>"); "rk.com" is not there.
  std::map<std::string, std::string> files;
};

// The report among the files of the working directory, when it is a file.
inline void TakeReport(CommandRunResult& result, const Machine& program) {
  const auto report = result.files.find(program.ReportFileName());
  if (report != result.files.end() && report->second != "<dir>") {
    result.run.report_written = true;
    result.run.report.assign(report->second.begin(), report->second.end());
  }
}

// The files and directories of the twin's working directory, as
// CommandRunResult::files holds them: what lies further down shows as its
// directory there; what lies elsewhere (an absolute path) not at all.
inline std::map<std::string, std::string> WorkingDirectory(const MemoryFileSystem& files) {
  std::map<std::string, std::string> names;
  for (const auto& [path, bytes] : files.Files())
    if (path.find('/') == std::string::npos) names[path] = bytes;
  for (const std::string& path : files.Directories())
    if (path.find('/') == std::string::npos) names[path] = "<dir>";
  return names;
}

// The file at `path` on the disk put into the twin under the same path (an
// example job, a parts table of examples/).
inline void CopyIn(MemoryFileSystem& files, const std::filesystem::path& path) {
  const auto bytes = ReadWholeFile(path);
  EXPECT_TRUE(bytes) << path;
  files.AddFile(path.string(), bytes.value_or(""));
}

// The placement run of the typed `input`, its files in memory.
inline RunResult RunProgram(Machine& program, const std::string& input,
                            int screen_open_result = 0) {
  MemoryFileSystem files;
  MemoryConsole console(input);
  MemoryScreen screen(screen_open_result);
  RecordingStarter starter;
  RunSources sources;
  sources.Files = &files;
  RunResult result;
  result.status = RunPlacement(program, console, screen, starter, {}, sources);
  TakeDevices(result, console, screen, starter);
  if (const auto report = files.Files().find(program.ReportFileName());
      report != files.Files().end()) {
    result.report_written = true;
    result.report.assign(report->second.begin(), report->second.end());
  }
  return result;
}

// Runs the program with `arguments` on `input` over `files`; with
// `failures_to_errors` a file that cannot be written is named on standard
// error too, as when the console's output goes elsewhere.
// CommandRunResult::files is left to the caller.
inline CommandRunResult RunCommandOver(Machine& program, const std::vector<std::string>& arguments,
                                       const std::string& input, FileSystem& files,
                                       bool failures_to_errors) {
  MemoryConsole console(input);
  MemoryScreen screen;
  RecordingStarter starter;
  std::ostringstream errors;
  CommandRunResult result;
  result.run.status = RunCommand(program, arguments, console, screen, starter, errors,
                                 failures_to_errors ? &errors : nullptr, files);
  TakeDevices(result.run, console, screen, starter);
  result.errors = errors.str();
  return result;
}

// The run of the command over the twin `files`, which the test may fill
// first; CommandRunResult::files is the twin's working directory
// afterwards.
inline CommandRunResult RunInMemory(Machine& program, const std::vector<std::string>& arguments,
                                    const std::string& input, MemoryFileSystem files = {},
                                    bool failures_to_errors = false) {
  CommandRunResult result = RunCommandOver(program, arguments, input, files, failures_to_errors);
  result.files = WorkingDirectory(files);
  TakeReport(result, program);
  return result;
}

// The same on the disk, in a fresh directory that `prepare` may fill first:
// for what the twin has not (links, a plan directory replaced as one).
inline CommandRunResult RunWithArguments(
    Machine& program, const std::vector<std::string>& arguments, const std::string& input,
    const std::function<void(const std::filesystem::path&)>& prepare = {},
    bool failures_to_errors = false) {
  ScratchDirectory directory;
  if (prepare) prepare(directory.Path());
  CommandRunResult result =
      RunCommandOver(program, arguments, input, DiskFiles(), failures_to_errors);
  for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
    const std::string name = entry.path().filename().string();
    result.files[name] = entry.is_directory() ? "<dir>" : ReadWholeFile(entry.path()).value_or("");
  }
  TakeReport(result, program);
  return result;
}

// A run that went through to the end: "rk.com" started at start-up and when
// the screen opened, the screen closed again, a whole report written.
inline void ExpectCompletedRun(const RunResult& run) {
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.starts, (std::vector<std::string>{"rk.com", "rk.com"}));
  EXPECT_TRUE(run.screen_closed);
  EXPECT_EQ(run.report.size(), 38462u);
}

// A run whose input ended during the dialogue: status 1, one start of
// "rk.com", no screen, no report.
inline void ExpectEndedDuringTheDialogue(const RunResult& run) {
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.starts.size(), 1u);
  EXPECT_FALSE(run.screen_opened);
  EXPECT_FALSE(run.report_written);
}

}  // namespace pcb::testing
