#include "io/report_bitmap.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "io/console.hpp"
#include "io/graphics_screen.hpp"
#include "run/report_save.hpp"
#include "run_harness.hpp"
#include "text/cp866.hpp"

namespace pcb {
namespace {

std::uint32_t Field(const ReportBytes& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

TEST(ReportBitmap, BeginsWithTheFixedHeader) {
  MemoryScreen screen;
  ASSERT_TRUE(screen.Open());
  const ReportBytes bytes = EncodeReportBitmap(screen);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  const struct {
    std::size_t at;
    int width;
    std::uint32_t value;
  } fields[] = {{2, 4, 38462},  {6, 2, 0},          {8, 2, 0},     {10, 4, 62}, {14, 4, 40},
                {18, 4, 640},   {22, 4, 480},       {26, 2, 1},    {28, 2, 1},  {30, 4, 0},
                {34, 4, 38400}, {38, 4, 3780},      {42, 4, 3780}, {46, 4, 0},  {50, 4, 0},
                {54, 4, 0},     {58, 4, 0x00FFFFFF}};
  for (const auto& f : fields) EXPECT_EQ(Field(bytes, f.at, f.width), f.value) << f.at;
}

TEST(ReportBitmap, PacksPixelsBottomRowFirstWithDrawnPixelsBlack) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 3>> pixels;  // x, y, colour
    std::size_t at;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {"nothing drawn is white", {}, 62, std::vector<std::uint8_t>(38400, 255)},
      {"leftmost pixel of the bottom row", {{0, 479, 15}}, 62, {127}},
      {"eighth pixel", {{7, 479, 15}}, 62, {254}},
      {"both", {{0, 479, 15}, {7, 479, 1}}, 62, {126}},
      {"any colour counts", {{8, 479, 3}, {9, 479, 255}}, 63, {0x3F}},
      {"line-end and end-of-file values stay as they are",
       {{0, 479, 15},
        {1, 479, 15},
        {2, 479, 15},
        {3, 479, 15},
        {5, 479, 15},
        {7, 479, 15},
        {8, 479, 15},
        {9, 479, 15},
        {10, 479, 15},
        {11, 479, 15},
        {14, 479, 15},
        {16, 479, 15},
        {17, 479, 15},
        {18, 479, 15},
        {21, 479, 15},
        {23, 479, 15}},
       62,
       {0x0A, 0x0D, 0x1A}},
      {"top row is the last in the file", {{639, 0, 15}}, 38461, {254}},
      {"second row from the bottom", {{0, 478, 15}}, 142, {127}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryScreen screen;
    ASSERT_TRUE(screen.Open());
    for (const auto& p : c.pixels) screen.Pixel(p[0], p[1], p[2]);
    const ReportBytes bytes = EncodeReportBitmap(screen);
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      ASSERT_EQ(bytes[c.at + i], c.expected[i]) << "byte " << c.at + i;
    std::size_t drawn_bytes = 0;
    for (std::size_t i = 62; i < bytes.size(); ++i) drawn_bytes += bytes[i] != 255;
    EXPECT_LE(drawn_bytes, c.pixels.size());
  }
}

TEST(ReportBitmap, FullRowsAtTheTopAndTheBottom) {
  for (const int y : {0, 479}) {
    MemoryScreen screen;
    ASSERT_TRUE(screen.Open());
    screen.Line(0, y, 639, y);
    const ReportBytes bytes = EncodeReportBitmap(screen);
    const std::size_t first = y == 479 ? 62 : 38462 - 80;
    for (std::size_t i = 62; i < bytes.size(); ++i)
      EXPECT_EQ(bytes[i], i >= first && i < first + 80 ? 0 : 255) << i;
  }
}

std::vector<char> ReadFile(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(ReportBitmap, TheWrittenFileDecodesToTheScreen) {
  testing::ScratchDirectory directory;
  MemoryScreen screen;
  ASSERT_TRUE(screen.Open());
  screen.Rectangle(3, 5, 600, 470);
  screen.Text(100, 100, Cp("Длина пути : 200"));
  {
    std::ofstream old("brel.bmp");
    old << "an older, shorter report";
  }
  ASSERT_TRUE(WriteReportFile("brel.bmp", EncodeReportBitmap(screen)));
  const std::vector<char> file = ReadFile("brel.bmp");
  ASSERT_EQ(file.size(), 38462u);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const auto byte = static_cast<unsigned char>(
          file[62 + static_cast<std::size_t>(479 - y) * 80 + static_cast<std::size_t>(x / 8)]);
      const bool white = byte & (0x80 >> (x % 8));
      ASSERT_EQ(white, screen.ReadPixel(x, y) == 0) << x << "," << y;
    }
  // Nothing but the report is left behind.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"brel.bmp"});
}

TEST(SaveReportBitmap, WritesTheReportThenShowsTheMessageAndWaits) {
  testing::ScratchDirectory directory;
  MemoryScreen screen;
  ASSERT_TRUE(screen.Open());
  MemoryConsole console("\n");
  EXPECT_EQ(SaveReportBitmap(screen, console, "brel.bmp", "report saved"), 0);
  EXPECT_TRUE(screen.WasClosed());
  EXPECT_EQ(console.ReadCount(), 1);
  // The message is on the screen but not in the file.
  Surface message;
  message.Text(40, 40, "report saved", 15);
  EXPECT_EQ(screen.Pixels().Pixels(), message.Pixels());
  const std::vector<char> file = ReadFile("brel.bmp");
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
