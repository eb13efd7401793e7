// The board planner on fixed-seed boards of every kind and size: its travel
// against the file-order split, the lower bound and a strong reference, and
// the time of each; and the time of the plan's overview picture on large boards.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "picture/plan_picture.hpp"
#include "plan/board_plan.hpp"
#include "plan/plan_bound.hpp"
#include "plan_boards.hpp"

namespace {

using bench::Board;
using bench::BoardKind;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The four kinds of real boards get `real` boards a size (two unless told),
// the degenerate one.
int BoardsOfKind(BoardKind kind, int real) {
  return kind == BoardKind::Uniform || kind == BoardKind::BoardLike ||
                 kind == BoardKind::Clusters || kind == BoardKind::Rows
             ? real
             : 1;
}

struct Settings {
  std::vector<int> Sizes{100, 200, 400, 1000, 2000};
  std::vector<BoardKind> Kinds = bench::AllBoardKinds;
  int RealBoards = 2;
  // The plan's own work, in times a plan's (1 as the programs plan).
  double Effort = 1;
  // The reference: the best of this many searches with seeds of their own,
  // each given this many times a plan's work.
  int ReferenceSeeds = 3;
  double ReferenceEffort = 16;
  // Reference travels kept from earlier runs ("kind parts seed travel" a
  // line), read and written again.
  std::string ReferenceFile;
};

struct Row {
  std::string Kind;
  int Parts = 0;
  double Plan = 0, Seconds = 0, Plain = 0, Bound = 0, BoundSeconds = 0, Reference = 0;
};

std::string Key(const Board& board) {
  return bench::KindName(board.Kind) + " " + std::to_string(board.Parts.size()) + " " +
         std::to_string(board.Seed);
}

std::map<std::string, double> ReadReferences(const std::string& path) {
  std::map<std::string, double> kept;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const auto last = line.rfind(' ');
    if (last != std::string::npos) kept[line.substr(0, last)] = std::atof(line.c_str() + last + 1);
  }
  return kept;
}

// The best travel of the reference's searches, each a PlanBoard with more
// work from a seed of its own.
double ReferenceTravel(const Board& board, const Settings& settings) {
  double best = 0;
  for (int s = 1; s <= settings.ReferenceSeeds; ++s) {
    pcb::PlanSearch search;
    search.Effort = settings.ReferenceEffort;
    search.Seed = 0x1000u + static_cast<unsigned>(s);
    const double travel = pcb::PlanBoard(board.BaseHole, board.Parts, search).Travel;
    if (s == 1 || travel < best) best = travel;
  }
  return best;
}

Row Measure(const Board& board, const Settings& settings, std::map<std::string, double>& kept) {
  Row row;
  row.Kind = bench::KindName(board.Kind);
  row.Parts = static_cast<int>(board.Parts.size());
  const auto start = Clock::now();
  pcb::PlanSearch search;
  search.Effort = settings.Effort;
  const pcb::BoardPlan plan = pcb::PlanBoard(board.BaseHole, board.Parts, search);
  row.Plan = plan.Travel;
  row.Seconds = Seconds(start);
  row.Plain = pcb::PlanPlainSplit(board.BaseHole, board.Parts).Travel;
  // The bound as a plan run takes it: from the plan, with the run's budget.
  const auto bound_start = Clock::now();
  row.Bound = pcb::PlanLowerBound(board.BaseHole, board.Parts, plan,
                                  pcb::PlanBoundWork(static_cast<int>(board.Parts.size())));
  row.BoundSeconds = Seconds(bound_start);
  if (settings.ReferenceSeeds > 0) {
    const std::string key = Key(board);
    if (!kept.count(key)) kept[key] = ReferenceTravel(board, settings);
    row.Reference = kept[key];
  }
  return row;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int Report(const Settings& settings) {
  std::map<std::string, double> kept;
  if (!settings.ReferenceFile.empty()) kept = ReadReferences(settings.ReferenceFile);
  std::printf(
      "| board | parts | jobs | plan | plan s | file-order split | saved %% | reference | plan / "
      "reference | bound | gap %% | bound s "
      "|\n|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::map<int, std::vector<double>> ratios;
  for (const int size : settings.Sizes)
    for (const BoardKind kind : settings.Kinds)
      for (int b = 0; b < BoardsOfKind(kind, settings.RealBoards); ++b) {
        const Board board = bench::MakeBoard(kind, size, 1900 + 17 * static_cast<unsigned>(b));
        const Row r = Measure(board, settings, kept);
        const double ratio = r.Reference > 0 ? r.Plan / r.Reference : 0;
        if (r.Reference > 0) ratios[size].push_back(ratio);
        std::printf(
            "| %s | %d | %d | %.2f | %.2f | %.2f | %.1f | %.2f | %.4f | %.2f | %.1f | %.2f |\n",
            r.Kind.c_str(), r.Parts, pcb::PlanJobCount(r.Parts), r.Plan, r.Seconds, r.Plain,
            (1 - r.Plan / r.Plain) * 100, r.Reference, ratio, r.Bound, (r.Plan / r.Bound - 1) * 100,
            r.BoundSeconds);
        std::fflush(stdout);
        if (!settings.ReferenceFile.empty()) {
          std::ofstream out(settings.ReferenceFile);
          for (const auto& [key, travel] : kept)
            out << key << ' ' << std::to_string(travel) << '\n';
        }
      }
  if (!ratios.empty()) {
    std::printf("\n| parts | boards | plan / reference, median | max |\n|---|---|---|---|\n");
    for (const auto& [size, list] : ratios)
      std::printf("| %d | %zu | %.4f | %.4f |\n", size, list.size(), Median(list),
                  *std::max_element(list.begin(), list.end()));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory of this run: %ld KiB\n", usage.ru_maxrss);
  return 0;
}

BoardKind KindNamed(const std::string& name) {
  for (const BoardKind kind : bench::AllBoardKinds)
    if (bench::KindName(kind) == name) return kind;
  std::fprintf(stderr, "plan_bench: no board kind %s\n", name.c_str());
  std::exit(2);
}

std::vector<std::string> Items(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) items.push_back(item);
  return items;
}

// Plans one board only, for a measure of its peak memory from outside.
int PlanOne(BoardKind kind, int count) {
  const Board board = bench::MakeBoard(kind, count, 1900);
  const auto start = Clock::now();
  const pcb::BoardPlan plan = pcb::PlanBoard(board.BaseHole, board.Parts);
  std::printf("%s, %d parts: %zu jobs, travel %.2f, %.2f s\n", bench::KindName(kind).c_str(), count,
              plan.Jobs.size(), plan.Travel, Seconds(start));
  return 0;
}

// The overview picture (RenderPlanPicture) of uniform boards of 1 000 to
// 100 000 parts, each named "U1", "U2" …, split as an operator splits them
// (PlanPlainSplit, not timed): the time of the picture alone and its size.
int PictureTimes(const std::vector<int>& counts) {
  std::printf("| parts | jobs | picture s | bytes |\n|---|---|---|---|\n");
  for (const int count : counts) {
    const Board board =
        bench::MakeBoard(BoardKind::Uniform, count, 1900 + static_cast<unsigned>(count));
    const pcb::BoardPlan plan = pcb::PlanPlainSplit(board.BaseHole, board.Parts);
    pcb::PlanPictureInput input;
    input.Program = "brel";
    input.BoardName = "bench";
    input.BaseHole = &board.BaseHole;
    input.Parts = &board.Parts;
    input.Plan = &plan;
    for (int p = 1; p <= count; ++p)
      input.Designators.push_back(std::string(1, 'U').append(std::to_string(p)));
    const auto start = Clock::now();
    const std::string svg = pcb::RenderPlanPicture(input);
    std::printf("| %d | %zu | %.2f | %zu |\n", count, plan.Jobs.size(), Seconds(start), svg.size());
    std::fflush(stdout);
  }
  return 0;
}

int Usage() {
  std::fprintf(
      stderr,
      "usage: plan_bench [--sizes N,N...] [--kinds KIND,KIND...] [--boards N] [--effort E]\n"
      "                  [--reference SEEDS EFFORT] [--references FILE]\n"
      "       plan_bench --plan-one KIND COUNT\n"
      "       plan_bench --picture [COUNT...]\n"
      "kinds:");
  for (const BoardKind kind : bench::AllBoardKinds)
    std::fprintf(stderr, " \"%s\"", bench::KindName(kind).c_str());
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--plan-one" && a + 2 < argc)
      return PlanOne(KindNamed(argv[a + 1]), std::atoi(argv[a + 2]));
    if (arg == "--picture") {
      std::vector<int> counts;
      for (int c = a + 1; c < argc; ++c) counts.push_back(std::max(0, std::atoi(argv[c])));
      if (counts.empty()) counts = {1000, 5000, 20000, 100000};
      return PictureTimes(counts);
    }
    if (arg == "--sizes" && a + 1 < argc) {
      settings.Sizes.clear();
      for (const std::string& item : Items(argv[++a]))
        settings.Sizes.push_back(std::clamp(std::atoi(item.c_str()), 1, pcb::MaxPlanParts));
    } else if (arg == "--kinds" && a + 1 < argc) {
      settings.Kinds.clear();
      for (const std::string& item : Items(argv[++a])) settings.Kinds.push_back(KindNamed(item));
    } else if (arg == "--reference" && a + 2 < argc) {
      settings.ReferenceSeeds = std::max(0, std::atoi(argv[++a]));
      settings.ReferenceEffort = std::max(0.0, std::atof(argv[++a]));
    } else if (arg == "--effort" && a + 1 < argc) {
      settings.Effort = std::max(0.0, std::atof(argv[++a]));
    } else if (arg == "--boards" && a + 1 < argc) {
      settings.RealBoards = std::max(1, std::atoi(argv[++a]));
    } else if (arg == "--references" && a + 1 < argc) {
      settings.ReferenceFile = argv[++a];
    } else {
      return Usage();
    }
  }
  return Report(settings);
}
