#include "melkan_program.hpp"
#include "run_main.hpp"

int main() {
  pcb::melkan::MelkanProgram program;
  return pcb::RunMain(program, "melkan");
}
