// A whole board planned as jobs (--plan DIR): the board imported, split into
// jobs of at most MaxElements, and each job's files written; no dialogue.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "console.hpp"
#include "job.hpp"
#include "machine.hpp"
#include "output_paths.hpp"
#include "run_options.hpp"

namespace pcb {

// The files of a plan in the directory: for job k = 1..jobs "NAME-k.job"
// (the answer file), "NAME-k.prg" (the control program), "NAME-k.svg" (the
// route picture) and "NAME-k.bmp" (the report), then "NAME-plan.svg" (the
// overview), in the order they are written.
std::vector<NamedPath> PlanFiles(const std::string& directory,
                                 const std::string& name, int jobs);

// The NAME of a plan's files: for a program with a named control program
// the name (--name) with "/" and control characters as "_"; otherwise the
// position file's name without its directory and extension.  UTF-8.
std::string PlanName(const Machine& machine,
                     const ImportOptions& options);

// The run of --plan with --import in the options.  The board is imported
// by the rules of --import but for the count; refused, its faults go to
// `errors` and the status is 2.  Otherwise the parts left out are listed on
// `errors`, the board is planned (PlanBoard), the files are written into
// the directory (created when missing, each file as every file of the
// programs is written), and the summary goes to the console.  A file that
// cannot be written is named on the console and on `failures` (unless
// null), the others are written, and the status is 1; else 0.  Nothing is
// started and nothing is read from the console.
int RunBoardPlan(Machine& machine, const RunOptions& options,
                 Console& console, std::ostream& errors,
                 std::ostream* failures);

}  // namespace pcb
