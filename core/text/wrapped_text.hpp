// Text of the programs broken into lines at word breaks: the one rule by
// which summaries, sheets and messages keep within the console's width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pcb {

// What becomes of a word too long for a line.
enum class LongWords {
  Cut,    // cut with "…"
  Broken  // broken over as many lines as it takes, nothing of it lost
};

// The line (UTF-8, no line end) broken at its blanks into lines of at most
// `width` terminal columns (Columns): its leading blanks kept, the lines after the first
// indented by `indent` blanks, each ended by "\n"; a word too long for a
// line cut or broken.  Runs of blanks between words become one.
std::string Wrapped(std::string_view line, std::size_t width, std::size_t indent,
                    LongWords long_words = LongWords::Cut);

}  // namespace pcb
