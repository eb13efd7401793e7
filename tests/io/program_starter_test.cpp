// The start of an outside program from the current directory: the real one
// runs the file there with no arguments and waits for it, and takes nothing
// from its absence or failure; the recording twin only records.
#include "io/program_starter.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "scratch_directory.hpp"

namespace pcb {
namespace {

// A shell script as rk.com in the current directory.
void WriteScript(const std::string& body) {
  std::ofstream("rk.com") << "#!/bin/sh\n" << body;
  chmod("rk.com", 0755);
}

std::string Contents(const std::string& file) {
  return testing::ReadWholeFile(file).value_or("<none>");
}

TEST(PosixProgramStarter, RunsTheProgramOfTheCurrentDirectoryWithNoArgumentsAndWaits) {
  testing::ScratchDirectory directory;
  // Standard input is a file here, so the program reads /dev/null; it
  // writes only after a pause, so that the start must have waited.
  WriteScript("sleep 0.2\necho \"$# $(cat | wc -c)\" > started.txt\n");
  PosixProgramStarter starter;
  starter.Start(OutsideProgram);
  EXPECT_EQ(Contents("started.txt"), "0 0\n");
}

TEST(PosixProgramStarter, TakesNothingFromAMissingOrFailingProgram) {
  testing::ScratchDirectory directory;
  PosixProgramStarter starter;
  starter.Start(OutsideProgram);  // missing
  WriteScript("exit 3\n");
  starter.Start(OutsideProgram);  // fails
  std::ofstream("rk.com") << "not a program";
  chmod("rk.com", 0644);
  starter.Start(OutsideProgram);  // not executable
  EXPECT_EQ(Contents("rk.com"), "not a program");
}

TEST(PosixProgramStarter, LooksNowhereButTheCurrentDirectory) {
  testing::ScratchDirectory directory;
  // A program of that name on the search path is not started.
  mkdir("bin", 0755);
  std::ofstream("bin/probe") << "#!/bin/sh\ntouch ran\n";
  chmod("bin/probe", 0755);
  const char* path = std::getenv("PATH");
  const std::string kept = path ? path : "";
  setenv("PATH", (directory.Path() / "bin").c_str(), 1);
  PosixProgramStarter starter;
  starter.Start("probe");
  setenv("PATH", kept.c_str(), 1);
  EXPECT_EQ(Contents("ran"), "<none>");
}

TEST(RecordingStarter, RecordsTheStarts) {
  RecordingStarter starter;
  starter.Start("rk.com");
  EXPECT_EQ(starter.starts, std::vector<std::string>{"rk.com"});
}

}  // namespace
}  // namespace pcb
