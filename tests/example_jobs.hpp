// The example jobs of examples/, each with the machine it is for: the typed
// jobs of every machine of tests/machines.hpp, as tests of whole runs feed them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "machines.hpp"
#include "run_harness.hpp"

namespace pcb::testing {

struct ExampleJob {
  std::shared_ptr<Machine> machine;
  std::string file;   // its name in examples/
  std::string input;  // its typed lines
};

// The examples, read from PCB_EXAMPLES_DIR, of every machine.
inline std::vector<ExampleJob> ExampleJobs() {
  std::vector<ExampleJob> jobs;
  for (const TestedMachine& tested : TestedMachines()) {
    const std::shared_ptr<Machine> machine = tested.Make();
    for (const std::string_view file : tested.Examples) {
      const auto input = ReadWholeFile(std::filesystem::path(PCB_EXAMPLES_DIR) / file);
      EXPECT_TRUE(input) << file;
      jobs.push_back({machine, std::string(file), input.value_or("")});
    }
  }
  return jobs;
}

}  // namespace pcb::testing
