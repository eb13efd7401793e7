// One path, one output: the files that one run writes are different files,
// and none of them is a file that the run reads.
#pragma once

#include <string>
#include <vector>

#include "model/run_options.hpp"
#include "text/expected.hpp"

namespace pcb {

// A file of a run and what it is for ("--program", "отчёт").
struct NamedPath {
  std::string What;
  std::string Path;
};

// That no two of `outputs` name the same file and none of them names one
// of `inputs`; or the first two that do, as a fault (one line, UTF-8).
// Names are compared as the files they write (links followed, "." and ".."
// resolved) and existing files by their identity on the disk, so that two
// spellings or two hard links of one file are found.  A device or a pipe
// may take more than one output: each is written through to it.
Expected<void> CheckFilesApart(const std::vector<NamedPath>& outputs,
                               const std::vector<NamedPath>& inputs = {});

// That none of `inputs` lies in the directory `directory` (by their real
// paths, links followed), a directory that the run replaces whole, or the
// first that does, as a fault (one line, UTF-8); none lies in a directory
// that is not there.
Expected<void> CheckInputsOutside(const std::vector<NamedPath>& inputs, const NamedPath& directory);

// The files that a run with these options writes, in the order it writes
// them, the report (in the current directory) last; and those it reads.
std::vector<NamedPath> RunOutputs(const RunOptions& options, const std::string& report_file);
std::vector<NamedPath> RunInputs(const RunOptions& options);

}  // namespace pcb
