// melkan as it is started: the machine over the real platform.
#include "melkan/melkan_machine.hpp"
#include "posix/run_main.hpp"

int main(int argc, char** argv) {
  pcb::melkan::MelkanMachine machine;
  return pcb::RunMain(machine, argc, argv);
}
