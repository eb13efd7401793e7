// Runs a program's whole planning run in-process: the job typed on an
// in-memory console, the route screen drawn in memory, the outside program's
// starts recorded.  The report is written into a fresh directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "io/console.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "model/job.hpp"
#include "run/command_run.hpp"
#include "run/placement_run.hpp"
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

// A fresh working directory for one run, removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pcb-run-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline RunResult RunProgram(Machine& program, const std::string& input,
                            int screen_open_result = 0) {
  ScratchDirectory directory;
  MemoryConsole console(input);
  MemoryScreen screen(screen_open_result);
  RecordingStarter starter;
  RunResult result;
  result.status = RunPlacement(program, console, screen, starter);
  result.output = console.Output();
  result.starts = starter.starts;
  result.screen_opened = screen.WasOpened();
  result.screen_closed = screen.WasClosed();
  result.screen = screen.Pixels();
  std::ifstream file(program.ReportFileName(), std::ios::binary);
  if (file) {
    result.report_written = true;
    result.report.assign(std::istreambuf_iterator<char>(file), {});
  }
  return result;
}

// Reads a whole file; nothing when there is none.
inline std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The names in a directory, sorted.
inline std::vector<std::string> Names(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A run started with a command line.
struct CommandRunResult {
  RunResult run;
  std::string errors;  // standard error
  // Every file in the working directory afterwards, by name, with its bytes
  // (directories as "<dir>"); "rk.com" is not there.
  std::map<std::string, std::string> files;
};

// Runs the program with `arguments` on `input` in a fresh directory that
// `prepare` may fill first.  With `failures_to_errors` a file that cannot
// be written is named on standard error too, as when the console's output
// goes elsewhere.
inline CommandRunResult RunWithArguments(
    Machine& program, const std::vector<std::string>& arguments, const std::string& input,
    const std::function<void(const std::filesystem::path&)>& prepare = {},
    bool failures_to_errors = false) {
  ScratchDirectory directory;
  if (prepare) prepare(directory.Path());
  MemoryConsole console(input);
  MemoryScreen screen;
  RecordingStarter starter;
  std::ostringstream errors;
  CommandRunResult result;
  result.run.status = RunCommand(program, arguments, console, screen, starter, errors,
                                 failures_to_errors ? &errors : nullptr);
  result.run.output = console.Output();
  result.run.starts = starter.starts;
  result.run.screen_opened = screen.WasOpened();
  result.run.screen_closed = screen.WasClosed();
  result.run.screen = screen.Pixels();
  result.errors = errors.str();
  for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
    const std::string name = entry.path().filename().string();
    result.files[name] = entry.is_directory() ? "<dir>" : ReadWholeFile(entry.path()).value_or("");
  }
  const auto report = result.files.find(program.ReportFileName());
  if (report != result.files.end() && report->second != "<dir>") {
    result.run.report_written = true;
    result.run.report.assign(report->second.begin(), report->second.end());
  }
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
