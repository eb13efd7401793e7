// The whole run of brel under the fuzzer: the fuzzer's bytes are what the
// operator types, from the first answer to the last Enter.
#include "brel_program.hpp"
#include "whole_run_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pcb::brel::BrelProgram program;
  pcb::fuzz::RunChecked(program, data, size);
  return 0;
}
