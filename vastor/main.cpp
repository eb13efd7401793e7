#include "run_main.hpp"
#include "vastor_program.hpp"

int main(int argc, char** argv) {
  pcb::vastor::VastorProgram program;
  return pcb::RunMain(program, "vastor", argc, argv);
}
