#include "brel_program.hpp"
#include "run_main.hpp"

int main(int argc, char** argv) {
  pcb::brel::BrelProgram program;
  return pcb::RunMain(program, "brel", argc, argv);
}
