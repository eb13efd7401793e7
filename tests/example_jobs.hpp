// The example jobs of examples/, each with the program it is for: the two
// jobs of every program, as tests of whole runs feed them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "brel_program.hpp"
#include "melkan_program.hpp"
#include "run_harness.hpp"
#include "vastor_program.hpp"

namespace pcb::testing {

struct ExampleJob {
  PlacementProgram* program;
  std::string file;   // its name in examples/
  std::string input;  // its typed lines
};

// The examples, read from PCB_EXAMPLES_DIR, for the programs given.
inline std::vector<ExampleJob> ExampleJobs(brel::BrelProgram& brel,
                                           vastor::VastorProgram& vastor,
                                           melkan::MelkanProgram& melkan) {
  const std::pair<PlacementProgram*, const char*> files[] = {
      {&brel, "brel-worked-example.txt"},     {&brel, "brel-20-ics.txt"},
      {&vastor, "vastor-worked-example.txt"}, {&vastor, "vastor-20-elements.txt"},
      {&melkan, "melkan-worked-example.txt"}, {&melkan, "melkan-20-ics.txt"},
  };
  std::vector<ExampleJob> jobs;
  for (const auto& [program, file] : files) {
    const auto input = ReadWholeFile(std::filesystem::path(PCB_EXAMPLES_DIR) / file);
    EXPECT_TRUE(input) << file;
    jobs.push_back({program, file, input.value_or("")});
  }
  return jobs;
}

}  // namespace pcb::testing
