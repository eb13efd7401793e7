// What the options of a run say in words where a text of the programs
// names them.
#include "model/run_options.hpp"

namespace pcb {

std::string SkippedCopiesText(const std::vector<int>& copies) {
  std::string numbers;
  for (const int copy : copies) numbers += (numbers.empty() ? "" : ", ") + std::to_string(copy);
  const bool one = copies.size() == 1;
  return std::string(one ? "копия" : "копии") + " панели " + numbers +
         (one ? " не собирается" : " не собираются") + " (--skip-copies)";
}

}  // namespace pcb
