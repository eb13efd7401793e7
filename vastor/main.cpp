// vastor as it is started: the machine over the real platform.
#include "posix/run_main.hpp"
#include "vastor/vastor_machine.hpp"

int main(int argc, char** argv) {
  pcb::vastor::VastorMachine machine;
  return pcb::RunMain(machine, argc, argv);
}
