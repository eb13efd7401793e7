// The starts of an outside program, as recorded for the tests.
#include "program_starter.hpp"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(RecordingStarter, RecordsTheStarts) {
  RecordingStarter starter;
  starter.Start("rk.com");
  EXPECT_EQ(starter.starts, std::vector<std::string>{"rk.com"});
}

}  // namespace
}  // namespace pcb
