// The faults found in a file read from outside: one message per fault,
// "FILE:LINE: what", held to a number, and a text that is not text refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pcb {

// At most this many faults of one file are listed.
inline constexpr std::size_t MaxFaults = 100;

// The messages about one file: "FILE:LINE: what" or "FILE: what".  After
// MaxFaults messages the rest are only counted, and Take() ends the list
// with a line that says how many were left out.
class FaultList {
 public:
  // `file_name` as the messages show it: control characters as "?".
  explicit FaultList(const std::string& file_name);
  void Add(int line, std::string_view what);  // line 0: the whole file
  bool Empty() const { return kept_.empty(); }
  std::vector<std::string> Take();

 private:
  std::string file_;
  std::vector<std::string> kept_;
  std::size_t dropped_ = 0;
};

// The text of a file read from outside in UTF-8 (see DecodeText), or
// nothing, with its one fault listed, when it is not text.
std::optional<std::string> ReadableText(std::string_view bytes, FaultList& faults);

}  // namespace pcb
