// The faults found in a file read from outside: each with the file's name
// and its line, held to a number, the rest counted in one more.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/expected.hpp"

namespace pcb {

// At most this many faults of one file are listed.
inline constexpr std::size_t MaxFaults = 100;

// The builder of one file's faults, for a reader that goes on past a fault
// so that all of them are named at once.  After MaxFaults faults the rest
// are only counted, and Take() ends the list with a fault that says how
// many were left out.
class FaultList {
 public:
  // `file_name` as the faults show it: control characters as "?".
  explicit FaultList(const std::string& file_name);
  void Add(int line, std::string_view what);  // line 0: the whole file
  // A fault found in a piece of the file's text (its File empty), at its
  // own line.
  void Add(const Fault& fault) { Add(fault.Line, fault.What); }
  bool Empty() const { return kept_.empty(); }
  // The faults listed, "FILE:LINE: what" or "FILE: what" as messages, and
  // last "FILE: и ещё ошибок, не показанных здесь: N" when N were left out;
  // the list is empty again.
  std::vector<Fault> Take();
  // The same, added at the end of `faults`.
  void TakeInto(std::vector<Fault>& faults);

 private:
  std::string file_;
  std::vector<Fault> kept_;
  std::size_t dropped_ = 0;
};

}  // namespace pcb
