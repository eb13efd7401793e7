// The whole run of one machine under the fuzzer (the machine named by
// PCB_FUZZ_MACHINE): the fuzzer's bytes are what the operator types, from the
// first answer to the last Enter.
#include "suite/machine_list.hpp"
#include "whole_run_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::unique_ptr<pcb::Machine> machine = pcb::FindListedMachine(PCB_FUZZ_MACHINE)->Make();
  pcb::fuzz::RunChecked(*machine, data, size);
  return 0;
}
