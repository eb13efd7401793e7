// The line that names a file the run could not write: on a row of its own
// on the console in code page 866, and in UTF-8 on the other stream.
#include "run/write_failure.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "io/console.hpp"
#include "text/cp866.hpp"

namespace pcb {
namespace {

TEST(NameFailure, NamesTheFileOnARowOfItsOwn) {
  const Fault fault = WriteFailure("control program", "платы/a\x1b.prg", Failure("Is a directory"));
  EXPECT_EQ(fault.Message(), "Cannot write control program file платы/a?.prg: Is a directory");
  for (const bool mid_row : {false, true}) {
    MemoryConsole console;
    if (mid_row) console.Write(Cp("Ответ: "));
    std::ostringstream also;
    NameFailure(console, mid_row ? &also : nullptr, fault);
    EXPECT_EQ(console.Output(), std::string(mid_row ? "Ответ: \n" : "") + fault.Message() + "\n");
    EXPECT_EQ(also.str(), mid_row ? fault.Message() + "\n" : "");
  }
}

}  // namespace
}  // namespace pcb
