// Speed of the route planners on fixed-seed random jobs, and with --report a
// table of times and travels over a thousand jobs per kind.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "route.hpp"
#include "shortest_route.hpp"

namespace {

using pcb::PlacementJob;

enum class Kind { Uniform, Rows };

const char* KindName(Kind kind) { return kind == Kind::Uniform ? "uniform" : "rows"; }

// Uniform: elements anywhere in the 0..250 field to 0.01, the base hole too.
// Rows: a board of parts in two to five rows on a 2.5 pitch, some places left
// empty, the base hole in a corner.
std::vector<PlacementJob> MakeJobs(Kind kind, int count, int jobs, unsigned seed) {
  std::mt19937 random(seed);
  const auto uniform = [&](int below) {
    return static_cast<int>(random() % static_cast<unsigned>(below));
  };
  std::vector<PlacementJob> result;
  for (int j = 0; j < jobs; ++j) {
    PlacementJob job;
    job.ElementCount = static_cast<std::int16_t>(count);
    if (kind == Kind::Uniform) {
      job.BaseHole().X = uniform(25001) / 100.0;
      job.BaseHole().Y = uniform(25001) / 100.0;
      for (int e = 1; e <= count; ++e) {
        job.Elements[e].X = uniform(25001) / 100.0;
        job.Elements[e].Y = uniform(25001) / 100.0;
      }
    } else {
      job.BaseHole().X = 5;
      job.BaseHole().Y = 5;
      const int rows = 2 + uniform(4);
      const int per_row = (count + rows - 1) / rows + 1 + uniform(3);
      const double pitch_x = 25 + 2.5 * uniform(12);
      const double pitch_y = 30 + 2.5 * uniform(16);
      std::vector<std::pair<int, int>> places;
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < per_row; ++c) places.push_back({r, c});
      std::shuffle(places.begin(), places.end(), random);
      places.resize(static_cast<std::size_t>(count));
      std::sort(places.begin(), places.end());
      for (int e = 1; e <= count; ++e) {
        const auto [r, c] = places[static_cast<std::size_t>(e - 1)];
        job.Elements[e].X = 15 + pitch_x * c;
        job.Elements[e].Y = 20 + pitch_y * r;
      }
    }
    result.push_back(job);
  }
  return result;
}

const std::vector<PlacementJob>& Jobs(Kind kind, int count) {
  static std::vector<PlacementJob> pools[2][21];
  auto& pool = pools[kind == Kind::Uniform ? 0 : 1][count];
  if (pool.empty()) pool = MakeJobs(kind, count, 100, 20240 + static_cast<unsigned>(count));
  return pool;
}

template <class Plan>
void Planner(benchmark::State& state, Kind kind, Plan plan) {
  const auto& jobs = Jobs(kind, static_cast<int>(state.range(0)));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plan(jobs[next]));
    next = (next + 1) % jobs.size();
  }
  state.SetLabel(KindName(kind));
}

void BM_Greedy(benchmark::State& state, Kind kind) {
  Planner(state, kind, [](const PlacementJob& job) { return pcb::PlanGreedyRoute(job); });
}
void BM_Shortest(benchmark::State& state, Kind kind) {
  Planner(state, kind, [](const PlacementJob& job) { return pcb::PlanShortestRoute(job); });
}

BENCHMARK_CAPTURE(BM_Greedy, uniform, Kind::Uniform)->Arg(10)->Arg(15)->Arg(20);
BENCHMARK_CAPTURE(BM_Greedy, rows, Kind::Rows)->Arg(10)->Arg(15)->Arg(20);
BENCHMARK_CAPTURE(BM_Shortest, uniform, Kind::Uniform)
    ->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Shortest, rows, Kind::Rows)
    ->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

// One line per kind and count: the shortest planner's median and slowest
// time over the jobs, and how much longer the greedy walk's travel is.
int Report(int jobs_per_kind) {
  std::printf("| jobs | N | shortest median ms | shortest slowest ms | greedy longer: mean %% | worst %% |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const Kind kind : {Kind::Uniform, Kind::Rows}) {
    for (const int count : {10, 15, 20}) {
      const auto jobs = MakeJobs(kind, count, jobs_per_kind, 7000 + static_cast<unsigned>(count));
      std::vector<double> times;
      double excess_sum = 0;
      double excess_worst = 0;
      for (const auto& job : jobs) {
        const auto start = std::chrono::steady_clock::now();
        const pcb::Route shortest = pcb::PlanShortestRoute(job);
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        const double greedy = pcb::TableTravel(job, pcb::PlanGreedyRoute(job).Order);
        const double excess = (greedy - shortest.PathLength) / shortest.PathLength * 100;
        excess_sum += excess;
        excess_worst = std::max(excess_worst, excess);
      }
      if (std::getenv("PCB_BENCH_SLOWEST")) {
        const auto worst = std::max_element(times.begin(), times.end()) - times.begin();
        const auto& job = jobs[static_cast<std::size_t>(worst)];
        std::printf("slowest: base %g %g;", job.BaseHole().X, job.BaseHole().Y);
        for (int e = 1; e <= count; ++e) std::printf(" %g,%g", job.Elements[e].X, job.Elements[e].Y);
        std::printf("\n");
      }
      std::sort(times.begin(), times.end());
      std::printf("| %d %s | %d | %.2f | %.2f | %.1f | %.1f |\n", jobs_per_kind, KindName(kind),
                  count, times[times.size() / 2], times.back(),
                  excess_sum / static_cast<double>(jobs.size()), excess_worst);
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory of this run: %ld KiB\n", usage.ru_maxrss);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--report") == 0)
    return Report(argc >= 3 ? std::atoi(argv[2]) : 1000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
