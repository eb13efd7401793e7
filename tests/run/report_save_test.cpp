// The end of a run's route screen: the report written, then the completion
// message and the last Enter; or the report's failure named, and no wait.
#include "run/report_save.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/console.hpp"
#include "io/file_system.hpp"
#include "io/graphics_screen.hpp"
#include "scratch_directory.hpp"

namespace pcb {
namespace {

TEST(SaveReportBitmap, WritesTheReportThenShowsTheMessageAndWaits) {
  MemoryFileSystem files;
  MemoryScreen screen;
  ASSERT_TRUE(screen.Open());
  MemoryConsole console("\n");
  EXPECT_EQ(SaveReportBitmap(screen, console, "brel.bmp", "report saved", nullptr, files), 0);
  EXPECT_TRUE(screen.WasClosed());
  EXPECT_EQ(console.ReadCount(), 1);
  // The message is on the screen but not in the file.
  Surface message;
  message.Text(40, 40, "report saved", 15);
  EXPECT_EQ(screen.Pixels().Pixels(), message.Pixels());
  EXPECT_EQ(files.Files().size(), 1u);
  const std::string& file = files.Files().at("brel.bmp");
  ASSERT_EQ(file.size(), 38462u);
  for (std::size_t i = 62; i < file.size(); ++i)
    ASSERT_EQ(static_cast<unsigned char>(file[i]), 255) << i;
}

TEST(SaveReportBitmap, ReportsAFileThatCannotBeWritten) {
  testing::ScratchDirectory directory;
  std::filesystem::create_directory("brel.bmp");  // in the way of the report
  { std::ofstream inside("brel.bmp/keep"); }
  MemoryScreen screen;
  ASSERT_TRUE(screen.Open());
  MemoryConsole console("\n");
  EXPECT_EQ(SaveReportBitmap(screen, console, "brel.bmp", "report saved"), 1);
  EXPECT_EQ(console.Output().rfind("Cannot write report file brel.bmp: ", 0), 0u)
      << console.Output();
  EXPECT_EQ(console.Output().back(), '\n');
  EXPECT_TRUE(screen.WasClosed());
  EXPECT_EQ(screen.Pixels().Pixels(), Surface().Pixels());  // no message
  EXPECT_EQ(console.ReadCount(), 0);                        // no wait
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"brel.bmp"});  // no temporary left
}

}  // namespace
}  // namespace pcb
