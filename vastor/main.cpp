#include "run_main.hpp"
#include "vastor_program.hpp"

int main() {
  pcb::vastor::VastorProgram program;
  return pcb::RunMain(program, "vastor");
}
