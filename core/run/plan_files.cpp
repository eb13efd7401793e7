// The names of a plan's files, built once for the whole plan, the NAME they
// share, and the test that a directory holds one whole plan.
#include "run/plan_files.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "io/system_fault.hpp"
#include "run/write_failure.hpp"
#include "text/cp866.hpp"
#include "text/shown_text.hpp"

namespace pcb {

namespace {

std::string InDirectory(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The end of the overview's name, by which a plan's NAME is found.
constexpr std::string_view OverviewEnd = "-plan.svg";

}  // namespace

std::vector<const PlanFile*> PlanFileSet::All() const& {
  std::vector<const PlanFile*> all;
  for (const JobFileSet& job : Jobs)
    all.insert(all.end(), {&job.Job, &job.Program, &job.Picture, &job.Report, &job.SetupSheet});
  all.insert(all.end(), {&Overview, &SetupSheet});
  return all;
}

const PlanFile* PlanFileSet::Find(std::string_view name) const {
  for (const PlanFile* file : All())
    if (file->Name == name) return file;
  return nullptr;
}

std::vector<NamedPath> PlanFileSet::Outputs() const {
  std::vector<NamedPath> outputs;
  for (const PlanFile* file : All()) outputs.push_back({"--plan", file->Path});
  return outputs;
}

PlanFileSet PlanFiles(const std::string& directory, const std::string& name, int jobs) {
  const auto file = [&](const std::string& file_name, std::string_view kind) {
    return PlanFile{file_name, InDirectory(directory, file_name), kind};
  };
  PlanFileSet files;
  for (int k = 1; k <= jobs; ++k) {
    const std::string stem = name + "-" + std::to_string(k);
    files.Jobs.push_back({file(stem + ".job", "job"), file(stem + ".prg", "control program"),
                          file(stem + ".svg", "picture"), file(stem + ".bmp", "report"),
                          file(stem + "-setup.txt", "set-up sheet")});
  }
  files.Overview = file(name + std::string(OverviewEnd), "plan picture");
  files.SetupSheet = file(name + "-setup.txt", "set-up sheet");
  return files;
}

std::string PlanName(const Machine& machine, const ImportOptions& options) {
  std::string name = machine.NamedJob()
                         ? Cp866ToUtf8(options.ProgramName)
                         : std::filesystem::path(options.PositionsFile).stem().string();
  name = Harmless(name, '_');
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

bool IsWholePlan(const std::vector<std::string>& names) {
  constexpr std::size_t BoardFiles = 2, FilesPerJob = 5;
  if (names.size() < BoardFiles + FilesPerJob || (names.size() - BoardFiles) % FilesPerJob != 0)
    return false;
  const int jobs = static_cast<int>((names.size() - BoardFiles) / FilesPerJob);
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // Each overview's name gives a NAME that the plan may be of.
  for (const std::string& overview : names) {
    if (overview.size() < OverviewEnd.size() ||
        overview.compare(overview.size() - OverviewEnd.size(), OverviewEnd.size(), OverviewEnd) !=
            0)
      continue;
    const PlanFileSet files =
        PlanFiles("", overview.substr(0, overview.size() - OverviewEnd.size()), jobs);
    std::vector<std::string> expected;
    for (const PlanFile* file : files.All()) expected.push_back(file->Name);
    std::sort(expected.begin(), expected.end());
    if (expected == sorted) return true;
  }
  return false;
}

Expected<void> CheckOldContent(const OldContent& old, const PlanFileSet& files,
                               const std::string& directory) {
  std::vector<std::string> names;
  bool regular = true;
  for (const OldEntry& entry : old.Entries) {
    names.push_back(entry.Name);
    regular = regular && entry.Kind == EntryKind::Regular;
  }
  if (names.empty() || (!old.Manifest && regular && IsWholePlan(names))) return {};
  const std::string in_directory =
      "Cannot write plan directory " + Shown(directory, ShownWhole) + ": ";
  std::vector<Fault> faults;
  for (const OldEntry& entry : old.Entries) {
    if (old.Manifest && (entry.Recorded || entry.Name == ManifestName)) continue;
    const PlanFile* file = files.Find(entry.Name);
    const std::string shown = Shown(entry.Name, ShownWhole);
    if (file != nullptr && entry.Kind != EntryKind::Regular)
      faults.push_back(WriteFailure(file->Kind, file->Path,
                                    entry.Kind == EntryKind::Directory
                                        ? SystemFault(EISDIR)
                                        : Failure("not a regular file")));
    else if (entry.Changed)
      faults.push_back(Failure(in_directory + shown + " was changed since a plan wrote it"));
    else
      faults.push_back(Failure(in_directory + shown + " is not a file of a plan"));
  }
  if (faults.empty()) return {};
  return faults;
}

}  // namespace pcb
