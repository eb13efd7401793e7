// The route and the control program on the console: the order under its
// heading, four columns a number; the listing with the path length and the
// pause; the shortest route compared with the greedy walk.
#include "run/route_listing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/console.hpp"
#include "model/control_program.hpp"
#include "model/job_builder.hpp"
#include "model/route_order.hpp"
#include "route/greedy_route.hpp"
#include "text/cp866.hpp"

namespace pcb {
namespace {

const std::string Heading = "      Оптимизированный путь координатного стола\n";

std::string OrderLine(const std::vector<int>& order) {
  std::string line;
  for (const int e : order) {
    const std::string number = std::to_string(e);
    line += std::string(4 - number.size(), ' ') + number;
  }
  return line;
}

// The walk of the job, printed under the heading: each number in four
// columns, the line ended; no element, an empty line.
TEST(OptimizeRoute, PrintsTheGreedyWalkUnderItsHeading) {
  const struct {
    testing::Places elements;
    std::vector<int> order;
  } cases[] = {
      {{{20, 10}, {10, 20}, {60, 10}}, {2, 1, 3}},
      {{{30, 150}, {100, 50}}, {2, 1}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    MemoryConsole console;
    const PlacementJob job = testing::JobOf({0, 0}, c.elements);
    const Route route = OptimizeRoute(job, console);
    EXPECT_EQ(console.Output(), Heading + OrderLine(c.order) + "\n");
    EXPECT_EQ(route.Order, PlanGreedyRoute(job).Order);
    EXPECT_EQ(route.PathLength, PlanGreedyRoute(job).PathLength);
  }
}

TEST(OptimizeRoute, TwentyElementsFillTheOrderRowExactly) {
  std::vector<std::pair<double, double>> elements;
  for (int i = 0; i < 20; ++i) elements.push_back({10.0 * (20 - i), 3.0 * i});
  MemoryConsole console;
  const Route route = OptimizeRoute(testing::JobOf({0, 0}, elements), console);
  std::vector<bool> seen(21, false);
  for (int k = 1; k <= 20; ++k) seen[static_cast<std::size_t>(route.Order[k])] = true;
  for (int e = 1; e <= 20; ++e) EXPECT_TRUE(seen[static_cast<std::size_t>(e)]) << e;
  // The 80 characters fill the row, so the line end leaves an empty row.
  const std::string out = console.Output();
  ASSERT_EQ(out.substr(0, Heading.size()), Heading);
  EXPECT_EQ(out.size() - Heading.size(), 82u);
  EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
}

TEST(ListControlProgram, ListsTheLinesThePathLengthAndPauses) {
  ControlProgram program;
  program.SetLineCount(3);
  program.Line(0) << Cp("ИNAME");
  program.Line(2) << "X+0000";
  MemoryConsole console("anything typed\nnext\n");
  ListControlProgram(program, 1234567.5, console);
  EXPECT_EQ(console.Output(),
            "ИNAME\n\nX+0000\n"
            "Длина оптимизированного пути : 1234568\n"
            "\npress enter key to continue\n");
  EXPECT_EQ(console.ReadLine(), "next");  // the pause read exactly one line
}

TEST(ListControlProgram, TakesTheEndOfInputAsEnter) {
  ControlProgram program;
  program.SetLineCount(2);
  MemoryConsole console("");
  ListControlProgram(program, 0, console);
  EXPECT_EQ(console.Output(),
            "\n\nДлина оптимизированного пути :      0\n\npress enter key to continue\n");
}

TEST(RouteComparisonLine, GivesTheGreedyTravelAndHowMuchShorter) {
  EXPECT_EQ(RouteComparisonLine(400, 350),
            Cp("Длина пути ближайшего соседа :    400, кратчайший путь короче на  12.5 %"));
  EXPECT_EQ(RouteComparisonLine(0, 0),
            Cp("Длина пути ближайшего соседа :      0, кратчайший путь короче на   0.0 %"));
}

}  // namespace
}  // namespace pcb
