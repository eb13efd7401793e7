// A job read from the board's design instead of the dialogue: the board as
// one machine takes it (board_import.hpp) becomes a PlacementJob of at most
// MaxElements elements, or the list of what is wrong with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/board_import.hpp"
#include "import/import_rules.hpp"
#include "model/job.hpp"
#include "model/machine_data.hpp"
#include "model/run_options.hpp"
#include "text/expected.hpp"

namespace pcb {

// A job read from the board's design, with what its import reports.
struct JobImport {
  PlacementJob Job;
  // What a valid import reports on standard error, one line each: the
  // parts of the chosen side left out ("FILE:LINE: REF: ..."; those that no
  // row takes summed up by package when they are more than
  // MaxNotInTableLines), the rows of the parts table that match no part
  // ("PARTS:LINE: ..."), and last a summary of how many parts were taken
  // and left out, for each reason.
  std::vector<std::string> Notes;
};

// A whole board as the machine takes it, checked as the parts of a job are
// (the name and table circle, the files, the base hole), with no limit on
// how many parts there are unless one is given.
struct BoardImport {
  ImportedBoard Board;
  Element BaseHole;                // as the board's jobs have it
  std::vector<std::string> Notes;  // as JobImport's
  // The notes of a plan: the same but for the parts of another turn, which
  // the plan's summary lists.
  std::vector<std::string> PlanNotes;
};

// The parts that no row of the parts table takes are listed one line each
// up to this many; more are summed up by package (the parts that a row
// nearly matches are always listed each).
inline constexpr std::size_t MaxNotInTableLines = 20;
// The designators a line of a package shows.
inline constexpr std::size_t ShownDesignators = 8;

// Reads both files (each at most MaxTableFileBytes) and checks the board:
// the board, or every fault found ("FILE:LINE: what", UTF-8, those of each
// file held to MaxFaults); `most_parts` > 0 refuses a board of more parts
// than that, naming the first part too many.
Expected<BoardImport> ImportBoard(const ImportOptions& options, const MachineData& machine,
                                  const ImportRules& rules, std::size_t most_parts = 0);
Expected<BoardImport> ImportBoardFromTexts(const ImportOptions& options,
                                           std::string_view positions_text,
                                           std::string_view parts_text, const MachineData& machine,
                                           const ImportRules& rules, std::size_t most_parts = 0);

// The job of some parts of a valid board (indices into its Parts, at most
// MaxElements of them), as elements 1.. in the order given, each with its
// designator; the base hole of the board, and the name and table circle of
// the options for a machine that has them.
PlacementJob JobOfParts(const BoardImport& board, const ImportOptions& options,
                        const MachineData& machine, const std::vector<int>& parts);

// The turns of --rotate as a message lists them: "--rotate 90 или --rotate
// 270" (UTF-8).
std::string TurnsText(const std::vector<int>& turns);

// Reads both files (each at most MaxTableFileBytes) and builds the job: the
// job, or every fault found, as ImportBoard's.
Expected<JobImport> ImportJob(const ImportOptions& options, const MachineData& machine,
                              const ImportRules& rules);

// The same from the texts of the two files, named by the options' file
// names in the faults.
Expected<JobImport> ImportJobFromTexts(const ImportOptions& options,
                                       std::string_view positions_text, std::string_view parts_text,
                                       const MachineData& machine, const ImportRules& rules);

}  // namespace pcb
