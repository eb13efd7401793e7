// The import's calls with a machine's data and rules filled in.
#include "machine/machine_import.hpp"

namespace pcb {

Expected<BoardImport> ImportBoard(const ImportOptions& options, const Machine& machine,
                                  std::size_t most_parts) {
  return ImportBoard(options, machine.Data(), machine.Import(), most_parts);
}

Expected<BoardImport> ImportBoardFromTexts(const ImportOptions& options,
                                           std::string_view positions_text,
                                           std::string_view parts_text, const Machine& machine,
                                           std::size_t most_parts) {
  return ImportBoardFromTexts(options, positions_text, parts_text, machine.Data(), machine.Import(),
                              most_parts);
}

PlacementJob JobOfParts(const BoardImport& board, const ImportOptions& options,
                        const Machine& machine, const std::vector<int>& parts) {
  return JobOfParts(board, options, machine.Data(), parts);
}

Expected<JobImport> ImportJob(const ImportOptions& options, const Machine& machine) {
  return ImportJob(options, machine.Data(), machine.Import());
}

Expected<JobImport> ImportJobFromTexts(const ImportOptions& options,
                                       std::string_view positions_text, std::string_view parts_text,
                                       const Machine& machine) {
  return ImportJobFromTexts(options, positions_text, parts_text, machine.Data(), machine.Import());
}

}  // namespace pcb
