// What could not be written, shown to the operator: on the console, and on
// standard error too where the console's output does not reach the eyes.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "io/console.hpp"
#include "text/expected.hpp"

namespace pcb {

// The fault of a file that could not be written: "Cannot write WHAT file
// PATH: REASON" (`path` and the reason's message UTF-8).
Fault WriteFailure(std::string_view what, const std::string& path, const Fault& reason);

// Names what could not be written (the fault's message, UTF-8) on the
// console, on a line of its own.  The same line goes to `also` unless it is
// null: standard error when the console's output does not reach the
// operator's eyes there.
void NameFailure(Console& console, std::ostream* also, const Fault& fault);

}  // namespace pcb
