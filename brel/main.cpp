// brel as it is started: the machine over the real platform.
#include "brel/brel_machine.hpp"
#include "posix/run_main.hpp"

int main(int argc, char** argv) {
  pcb::brel::BrelMachine machine;
  return pcb::RunMain(machine, argc, argv);
}
