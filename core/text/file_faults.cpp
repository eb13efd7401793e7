// The faults of a file read from outside, listed up to a number, those
// beyond it counted.
#include "text/file_faults.hpp"

#include <iterator>

#include "text/shown_text.hpp"

namespace pcb {

FaultList::FaultList(const std::string& file_name) : file_(Shown(file_name, ShownWhole)) {}

void FaultList::Add(int line, std::string_view what) {
  if (kept_.size() == MaxFaults) {
    ++dropped_;
    return;
  }
  kept_.push_back(Fault{std::string(what), file_, line});
}

std::vector<Fault> FaultList::Take() {
  std::vector<Fault> faults = std::move(kept_);
  if (dropped_ > 0)
    faults.push_back(
        Fault{"и ещё ошибок, не показанных здесь: " + std::to_string(dropped_), file_, 0});
  kept_.clear();
  dropped_ = 0;
  return faults;
}

void FaultList::TakeInto(std::vector<Fault>& faults) {
  std::vector<Fault> taken = Take();
  faults.insert(faults.end(), std::make_move_iterator(taken.begin()),
                std::make_move_iterator(taken.end()));
}

}  // namespace pcb
