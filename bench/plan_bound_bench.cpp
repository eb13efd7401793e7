// The lower bound of a board's plan on fixed-seed boards of four kinds and
// five degenerate ones: its time, and the plan's and plain split's over it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "plan/board_plan.hpp"
#include "plan/plan_bound.hpp"

namespace {

using pcb::Element;
using Clock = std::chrono::steady_clock;

struct Board {
  std::string Kind;
  Element BaseHole;
  std::vector<Element> Parts;
};

Element At(double x, double y) {
  Element e;
  e.X = std::round(std::clamp(x, 0.0, 250.0) * 100) / 100;
  e.Y = std::round(std::clamp(y, 0.0, 250.0) * 100) / 100;
  return e;
}

// Uniform: anywhere in the field, the base hole too.  Board: ICs in rows on
// the 2.54 grid with small parts scattered round each, the base hole in a
// corner.  Clusters: a few round heaps of parts.  Rows: parts side by side
// along rows at a fixed pitch.  Then the degenerate ones: a few spots that
// many parts share, two far heaps on one spot each (the base hole near one),
// one row, a full grid, a ring round the base hole.
Board MakeBoard(const std::string& kind, int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> field(0, 250);
  std::normal_distribution<double> spread(0, 1);
  Board board{kind, At(5, 5), {}};
  const auto add = [&](double x, double y) { board.Parts.push_back(At(x, y)); };
  if (kind == "uniform") {
    board.BaseHole = At(field(random), field(random));
    for (int p = 0; p < count; ++p) add(field(random), field(random));
  } else if (kind == "board") {
    const int ics = std::max(1, count / 5);
    const int columns = static_cast<int>(std::ceil(std::sqrt(ics * 1.5)));
    const double pitch_x = 240.0 / columns, pitch_y = 240.0 / ((ics + columns - 1) / columns);
    for (int c = 0; c < ics && static_cast<int>(board.Parts.size()) < count; ++c) {
      const double x = 5 + pitch_x * (c % columns), y = 5 + pitch_y * (c / columns);
      add(std::round(x / 2.54) * 2.54, std::round(y / 2.54) * 2.54);
      for (int s = 0; s < 4 && static_cast<int>(board.Parts.size()) < count; ++s)
        add(x + pitch_x * 0.4 * std::abs(spread(random)), y + pitch_y * 0.4 * spread(random));
    }
    while (static_cast<int>(board.Parts.size()) < count) add(field(random), field(random));
    std::shuffle(board.Parts.begin(), board.Parts.end(), random);
  } else if (kind == "clusters") {
    board.BaseHole = At(field(random), field(random));
    const int heaps = 2 + static_cast<int>(random() % 7);
    std::vector<std::pair<double, double>> centres;
    for (int h = 0; h < heaps; ++h)
      centres.emplace_back(25 + 0.8 * field(random), 25 + 0.8 * field(random));
    for (int p = 0; p < count; ++p) {
      const auto [cx, cy] = centres[random() % centres.size()];
      add(cx + 12 * spread(random), cy + 12 * spread(random));
    }
  } else if (kind == "rows") {
    const int columns = std::min(60, static_cast<int>(std::ceil(std::sqrt(count * 2.0))));
    const double pitch = std::min(7.62, 230.0 / columns);
    const double row_pitch = std::min(15.24, 230.0 / ((count + columns - 1) / columns));
    for (int p = 0; p < count; ++p) add(10 + pitch * (p % columns), 10 + row_pitch * (p / columns));
  } else if (kind == "spots") {
    for (int p = 0; p < count; ++p) add(40 + 40 * (p % 5), 60 + 30 * (p % 3));
  } else if (kind == "far heaps") {
    for (int p = 0; p < count; ++p) add(p % 2 ? 240 : 10, p % 2 ? 240 : 10);
  } else if (kind == "one row") {
    for (int p = 0; p < count; ++p) add(5 + 240.0 * p / count, 120);
  } else if (kind == "grid") {
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    for (int p = 0; p < count; ++p)
      add(10 + 230.0 * (p % side) / side, 10 + 230.0 * (p / side) / side);
  } else if (kind == "ring") {
    board.BaseHole = At(125, 125);
    for (int p = 0; p < count; ++p) {
      const double a = 2 * M_PI * p / count;
      add(125 + 100 * std::cos(a), 125 + 100 * std::sin(a));
    }
  }
  return board;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

int Report(const std::vector<int>& counts, const std::vector<std::string>& kinds, int boards) {
  std::printf(
      "| board | parts | jobs | plan | plain split | bound | plan over bound %% | plain over "
      "bound %% | plan s | bound s |\n|---|---|---|---|---|---|---|---|---|---|\n");
  for (const int count : counts)
    for (const std::string& kind : kinds)
      for (int b = 0; b < boards; ++b) {
        const Board board = MakeBoard(kind, count, 3400 + static_cast<unsigned>(count) + b);
        auto start = Clock::now();
        const pcb::BoardPlan plan = pcb::PlanBoard(board.BaseHole, board.Parts);
        const double plan_seconds = Seconds(start);
        const double plain = pcb::PlanPlainSplit(board.BaseHole, board.Parts).Travel;
        start = Clock::now();
        const double bound =
            pcb::PlanLowerBound(board.BaseHole, board.Parts, plan,
                                pcb::PlanBoundWork(static_cast<int>(board.Parts.size())));
        const double bound_seconds = Seconds(start);
        std::printf("| %s | %d | %d | %.1f | %.1f | %.1f | %.2f | %.1f | %.2f | %.2f |\n",
                    kind.c_str(), count, pcb::PlanJobCount(count), plan.Travel, plain, bound,
                    (plan.Travel / bound - 1) * 100, (plain / bound - 1) * 100, plan_seconds,
                    bound_seconds);
        std::fflush(stdout);
      }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts{100, 200, 400, 1000, 2000};
  std::vector<std::string> kinds{"uniform",   "board",   "clusters", "rows", "spots",
                                 "far heaps", "one row", "grid",     "ring"};
  int boards = 2;
  for (int a = 1; a < argc; ++a) {
    if (std::strcmp(argv[a], "--parts") == 0 && a + 1 < argc) {
      counts = {std::atoi(argv[++a])};
    } else if (std::strcmp(argv[a], "--kind") == 0 && a + 1 < argc) {
      kinds = {argv[++a]};
    } else if (std::strcmp(argv[a], "--boards") == 0 && a + 1 < argc) {
      boards = std::atoi(argv[++a]);
    } else {
      std::fprintf(stderr, "usage: plan_bound_bench [--parts N] [--kind KIND] [--boards B]\n");
      return 2;
    }
  }
  return Report(counts, kinds, boards);
}
