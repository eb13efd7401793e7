#include "brel_program.hpp"
#include "run_main.hpp"

int main() {
  pcb::brel::BrelProgram program;
  return pcb::RunMain(program, "brel");
}
