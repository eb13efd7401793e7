// A whole board planned as jobs (--plan DIR): the board imported, split into
// jobs of at most MaxElements, and each job's files written; no dialogue.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "io/console.hpp"
#include "io/output_paths.hpp"
#include "machine/machine.hpp"
#include "model/job.hpp"
#include "model/run_options.hpp"
#include "run/plan_files.hpp"

namespace pcb {

// The run of --plan with --import in the options.  The board is imported
// by the rules of --import but for the count; refused, its faults go to
// `errors` and the status is 2, and so when one of its inputs lies in the
// plan directory.  Otherwise the parts left out are listed on `errors`, the
// board is planned (PlanBoard), the files are written into a new directory
// that then takes the place of the plan directory as one
// (DirectoryReplacement), with the record of its files: the directory holds
// either its earlier content or the whole new plan, never a mix.  The
// earlier content must be one that a plan may replace (CheckOldContent).
// The summary goes to the console.  A file that cannot be written, or an
// entry of the directory that may not be replaced, is named on the console
// and on `failures` (unless null), nothing is put in place, the console
// says that the plan was not written, and the status is 1; else 0.
// Nothing is started and nothing is read from the console.
[[nodiscard]] int RunBoardPlan(Machine& machine, const RunOptions& options, Console& console,
                               std::ostream& errors, std::ostream* failures);

}  // namespace pcb
