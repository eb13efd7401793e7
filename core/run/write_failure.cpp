// The line that names a file the run could not write, on the console in
// code page 866 and in UTF-8 on standard error.
#include "run/write_failure.hpp"

#include "text/cp866.hpp"
#include "text/shown_text.hpp"

namespace pcb {

Fault WriteFailure(std::string_view what, const std::string& path, const Fault& reason) {
  return Failure("Cannot write " + std::string(what) + " file " + Shown(path, ShownWhole) + ": " +
                 reason.Message());
}

void NameFailure(Console& console, std::ostream* also, const Fault& fault) {
  const std::string line = fault.Message();
  if (console.Column() != 0) console.EndLine();
  console.WriteLine(Utf8ToCp866(line));
  if (also != nullptr) *also << line << '\n' << std::flush;
}

}  // namespace pcb
