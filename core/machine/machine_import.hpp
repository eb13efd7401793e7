// A board or a job imported for a machine: the import over the machine's
// data and its import rules, as the run and the tests call it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "import/job_import.hpp"
#include "machine/machine.hpp"

namespace pcb {

// ImportBoard, ImportJob and their kin (job_import.hpp) with the data and
// the Import() rules of `machine`.
Expected<BoardImport> ImportBoard(const ImportOptions& options, const Machine& machine,
                                  std::size_t most_parts = 0);
Expected<BoardImport> ImportBoardFromTexts(const ImportOptions& options,
                                           std::string_view positions_text,
                                           std::string_view parts_text, const Machine& machine,
                                           std::size_t most_parts = 0);
PlacementJob JobOfParts(const BoardImport& board, const ImportOptions& options,
                        const Machine& machine, const std::vector<int>& parts);
Expected<JobImport> ImportJob(const ImportOptions& options, const Machine& machine);
Expected<JobImport> ImportJobFromTexts(const ImportOptions& options,
                                       std::string_view positions_text, std::string_view parts_text,
                                       const Machine& machine);

}  // namespace pcb
