// The example jobs of examples/, each with the machine it is for: every
// examples/NAME-*.txt, the typed job of machine NAME, as whole runs feed them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "run_harness.hpp"
#include "suite/machine_list.hpp"

namespace pcb::testing {

struct ExampleJob {
  std::shared_ptr<Machine> machine;
  std::string file;   // its name in examples/
  std::string input;  // its typed lines
};

// The examples, read from PCB_EXAMPLES_DIR, of every machine, each
// machine's by name.
inline std::vector<ExampleJob> ExampleJobs() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(PCB_EXAMPLES_DIR))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  std::vector<ExampleJob> jobs;
  for (const ListedMachine& listed : ListedMachines()) {
    const std::shared_ptr<Machine> machine = listed.Make();
    const std::string prefix = std::string(listed.Name) + "-";
    for (const std::string& file : files) {
      if (!file.starts_with(prefix) || !file.ends_with(".txt")) continue;
      const auto input = ReadWholeFile(std::filesystem::path(PCB_EXAMPLES_DIR) / file);
      EXPECT_TRUE(input) << file;
      jobs.push_back({machine, file, input.value_or("")});
    }
  }
  return jobs;
}

}  // namespace pcb::testing
