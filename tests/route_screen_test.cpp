#include "machine/route_screen.hpp"

#include <gtest/gtest.h>

#include "io/console.hpp"
#include "io/graphics_screen.hpp"
#include "io/program_starter.hpp"
#include "model/control_program.hpp"
#include "model/route_order.hpp"
#include "run_harness.hpp"
#include "text/cp866.hpp"

namespace pcb {
namespace {

// A machine with the chip mark and a chosen order pitch.
class ChipMachine final : public Machine {
 public:
  explicit ChipMachine(int pitch)
      : Machine({.Name = "chip",
                 .Purpose = "",
                 .NamedJob = false,
                 .TableTitle = "",
                 .TableHeader = "",
                 .CorrectionQuestion = "",
                 .OrderPitch = pitch,
                 .ReportFileName = "test.bmp",
                 .CompletionMessage = "done",
                 .PictureMarks = MarkShape::Chip,
                 .Setup = {}}) {}
  void WriteAnswers(const PlacementJob&, JobAnswers&) const override {}
  void AskJob(ConsoleDialog&, PlacementJob&) override {}
  std::string TableRow(const PlacementJob&, int) const override { return {}; }
  void Correct(ConsoleDialog&, PlacementJob&) override {}
  void BuildControlProgram(const PlacementJob&, RouteOrder&, ControlProgram&) const override {}
  void DrawElementMark(GraphicsScreen& screen, const PlacementJob& job,
                       int element) const override {
    DrawChipMark(screen, job, element);
  }
};

PlacementJob OneIc(double base_x, double base_y, double x, double y, double key) {
  PlacementJob job;
  job.ElementCount = 1;
  job.BaseHole().X = base_x;
  job.BaseHole().Y = base_y;
  job.Elements[1].X = x;
  job.Elements[1].Y = y;
  job.Elements[1].KeyOrientation = key;
  return job;
}

TEST(ChipMark, DrawsTheOutlineAndTheKeyPixelRelativeToTheBaseHole) {
  const struct {
    const char* name;
    double base_x, base_y, x, y, key;
    int x1, y1, x2, y2, key_x, key_y;
  } cases[] = {
      {"on the base hole, key up", 50, 60, 50, 60, 0, 17, 464, 23, 454, 19, 456},
      {"on the base hole, key down", 50, 60, 50, 60, 1, 17, 464, 23, 454, 21, 462},
      {"any other orientation is key down", 50, 60, 50, 60, 0.5, 17, 464, 23, 454, 21, 462},
      {"the base hole's fractions dropped", 10.7, 20.2, 110.7, 120.9, 0, 117, 364, 123, 354, 119,
       356},
      {"the same, key down", 10.7, 20.2, 110.7, 120.9, 1, 117, 364, 123, 354, 121, 362},
      {"half a unit left of the base hole: only 6 wide", 50, 60, 49.5, 70, 0, 17, 454, 22, 444, 19,
       446},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryScreen screen;
    ASSERT_TRUE(screen.Open());
    DrawChipMark(screen, OneIc(c.base_x, c.base_y, c.x, c.y, c.key), 1);
    Surface expected;
    expected.Rectangle(c.x1, c.y1, c.x2, c.y2, 15);
    expected.Set(c.key_x, c.key_y, 15);
    EXPECT_EQ(screen.Pixels().Pixels(), expected.Pixels());
  }
}

TEST(ChipMark, FarCoordinatesDrawNothingAndNeverWrap) {
  for (const double far : {1e300, -1e300, 40000.0, -40000.0, 1e308}) {
    MemoryScreen screen;
    ASSERT_TRUE(screen.Open());
    DrawChipMark(screen, OneIc(far, far, 0, 0, 0), 1);
    DrawChipMark(screen, OneIc(0, 0, far, far, 1), 1);
    DrawChipMark(screen, OneIc(-far, 0, far, 0, 1), 1);
    EXPECT_EQ(screen.Pixels().Pixels(), Surface().Pixels()) << far;
  }
}

// The whole route screen against the layout drawn from its fixed positions.
Surface ExpectedScreen(const PlacementJob& job, const Route& route, const ControlProgram& program,
                       int pitch) {
  Surface s;
  s.Line(20, 459, 270, 459, 15);
  s.Line(20, 459, 20, 209, 15);
  s.Text(15, 464, "0", 15);
  s.Text(260, 464, "250", 15);
  s.Text(0, 209, "250", 15);
  const int n = job.ElementCount;
  for (int k = 0; k < n + 2; ++k) s.Text(300, 100 + 10 * k, program.Line(k).Text(), 15);
  s.Text(300, 130 + 10 * n, Cp("Оптимизированный путь координатного стола: "), 15);
  for (int k = 0; k <= n; ++k) {
    const std::string number = std::to_string(route.Order[static_cast<std::size_t>(k)]);
    s.Text(300 + pitch * k, 150 + 10 * n,
           std::string(2 - std::min<std::size_t>(2, number.size()), ' ') + number, 15);
  }
  s.Text(300, 170 + 10 * n, Cp("Длина пути : "), 15);
  return s;
}

TEST(DrawRouteScreen, LaysOutTheAxesTheTextBlockAndTheMarks) {
  for (const int n : {0, 1, 20}) {
    for (const int pitch : {10, 20}) {
      SCOPED_TRACE("N = " + std::to_string(n) + ", pitch " + std::to_string(pitch));
      PlacementJob job;
      job.ElementCount = static_cast<std::int16_t>(n);
      Route route;
      ControlProgram program;
      program.SetLineCount(n + 2);
      for (int k = 0; k < n + 2; ++k) program.Line(k) << "LINE" + std::to_string(k);
      for (int i = 1; i <= n; ++i) {
        job.Elements[static_cast<std::size_t>(i)].X = 11.0 * i;
        job.Elements[static_cast<std::size_t>(i)].Y = 7.0 * i;
        route.Order[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(n + 1 - i);
      }
      route.PathLength = 12345.5;

      MemoryScreen screen;
      MemoryConsole console;
      RecordingStarter starter;
      ASSERT_TRUE(
          DrawRouteScreen(ChipMachine(pitch), screen, console, starter, job, route, program));
      EXPECT_EQ(starter.starts, std::vector<std::string>{"rk.com"});

      Surface expected = ExpectedScreen(job, route, program, pitch);
      expected.Text(395, 170 + 10 * n, "12346", 15);  // a wider number widens
      for (int i = 1; i <= n; ++i) {
        const int c = 20 + 11 * i;
        const int r = 459 - 7 * i;
        expected.Rectangle(c - 3, r + 5, c + 3, r - 5, 15);
        expected.Set(c - 1, r - 3, 15);
      }
      EXPECT_EQ(screen.Pixels().Pixels(), expected.Pixels());
    }
  }
}

TEST(DrawRouteScreen, ReportsAScreenThatCannotBeOpened) {
  MemoryScreen screen(7);
  MemoryConsole console;
  RecordingStarter starter;
  const Expected<void> drawn = DrawRouteScreen(ChipMachine(10), screen, console, starter,
                                               PlacementJob{}, Route{}, ControlProgram{});
  // The run shows it behind "Graphics error:" (the whole run's test).
  EXPECT_EQ(drawn.Messages(), std::vector<std::string>{"screen failure 7"});
  EXPECT_EQ(console.Output(), "");
  EXPECT_TRUE(starter.starts.empty());
}

}  // namespace
}  // namespace pcb
