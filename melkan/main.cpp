#include "melkan_program.hpp"
#include "run_main.hpp"

int main(int argc, char** argv) {
  pcb::melkan::MelkanProgram program;
  return pcb::RunMain(program, "melkan", argc, argv);
}
