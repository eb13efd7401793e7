// The files of a board's plan as one value: each job's set and the board's,
// read by name; the NAME they share, and the whole plan of an earlier run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/directory_replace.hpp"
#include "io/output_paths.hpp"
#include "machine/machine.hpp"
#include "model/run_options.hpp"
#include "text/expected.hpp"

namespace pcb {

// One file of a plan.
struct PlanFile {
  std::string Name;       // in the plan directory
  std::string Path;       // as the run names it: the directory as given, then Name
  std::string_view Kind;  // what it is, as a message that cannot write it names it
};

// The files of one job k: "NAME-k.job", "NAME-k.prg", "NAME-k.svg",
// "NAME-k.bmp" and "NAME-k-setup.txt".
struct JobFileSet {
  PlanFile Job;         // the answer file
  PlanFile Program;     // the control program
  PlanFile Picture;     // the route picture
  PlanFile Report;      // the report
  PlanFile SetupSheet;  // the job's set-up sheet
};

// The files of a plan: for job k = 1..K its set, then the board's overview
// "NAME-plan.svg" and its set-up sheet "NAME-setup.txt".
struct PlanFileSet {
  std::vector<JobFileSet> Jobs;
  PlanFile Overview;
  PlanFile SetupSheet;

  // Every file, in the order the plan writes them: each job's five in the
  // order of JobFileSet, then the overview and the board's sheet.  Pointers
  // into the set: not of a set that is about to go.
  std::vector<const PlanFile*> All() const&;
  std::vector<const PlanFile*> All() const&& = delete;
  // The file of that name in the directory, or null.
  const PlanFile* Find(std::string_view name) const;
  // Every file as a run's output ("--plan"), for CheckFilesApart.
  std::vector<NamedPath> Outputs() const;
};

// The files of a plan of `jobs` jobs whose files share `name`, in
// `directory` (as given: "" or ending in "/" is taken as it is).
PlanFileSet PlanFiles(const std::string& directory, const std::string& name, int jobs);

// The NAME of a plan's files (UTF-8): for a machine with a named control
// program the name (--name), otherwise the position file's name without its
// directory and extension; "/", every character that is not shown as it is
// (IsShownAsIs) and every byte that is not UTF-8 as "_".
std::string PlanName(const Machine& machine, const ImportOptions& options);

// True when `names` (the entries of a directory) are exactly the files of
// one whole plan of some NAME and K >= 1 jobs, every job 1..K with all its
// files, and nothing else: a plan as it was written before plans carried
// their record.
bool IsWholePlan(const std::vector<std::string>& names);

// Whether the old content of the plan directory `directory` (as given) may
// be replaced by the plan of `files`, or what keeps it: a fault (one line,
// UTF-8) for each entry that is not a file of an earlier plan.  An
// empty directory may be replaced; one with a record (its manifest) when
// every other entry is a file that the record lists, still as it was
// written; one without a record only when it holds exactly one whole plan
// (IsWholePlan) of regular files, as plans were written before they carried
// their record.  An entry under the name of one of this plan's files that
// is not a regular file is named as that file ("Cannot write control
// program file plan/B-1.prg: Is a directory"), so that nothing hangs or is
// followed; a file that the record lists but that was changed since is
// named so.
Expected<void> CheckOldContent(const OldContent& old, const PlanFileSet& files,
                               const std::string& directory);

}  // namespace pcb
