// The board's search: a small board by a few searches side by side, a large
// one in rounds of groups of tours, every group searched by a task of its own.
#include "plan/board_search.hpp"

#include <algorithm>
#include <cmath>

#include "plan/search_random.hpp"
#include "plan/search_tasks.hpp"
#include "plan/tour_groups.hpp"

namespace pcb {

namespace {

// The search's tuning: the most tours searched whole, the searches of such
// a board, the tours of a group beyond that and the rounds of the groups,
// the work units of a part of a search, and the temperatures at the start
// and the end relative to the start's travel per part.
constexpr int WholeTours = 30;
constexpr int SearchesWhole = 8;
constexpr int GroupTours = 12;
constexpr int Rounds = 24;
constexpr double WorkPerPart = 1.5e6;
constexpr double StartHeat = 1;
constexpr double EndHeat = 0.005;

// The seed of one search: the plan's seed mixed with the round and the task.
std::uint64_t TaskSeed(std::uint64_t seed, int round, int task) {
  return seed ^ (0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(1 + task)) ^
         (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(1 + round));
}

// The shortest of the splits, the first among equals.
SplitTours Shortest(const BoardLegs& legs, std::vector<SplitTours>& splits) {
  std::size_t best = 0;
  double best_travel = SplitTravel(legs, splits[0]);
  for (std::size_t k = 1; k < splits.size(); ++k)
    if (const double travel = SplitTravel(legs, splits[k]); travel < best_travel)
      best = k, best_travel = travel;
  return std::move(splits[best]);
}

}  // namespace

SplitTours SearchBoard(const BoardLegs& legs, const NearParts& near,
                       const std::vector<SplitTours>& starts, double effort, std::uint64_t seed,
                       int threads) {
  SplitTours tours = starts.front();
  const int parts = legs.Points() - 1;
  const int count = static_cast<int>(tours.size());
  if (parts <= 0 || count < 2 || !(effort > 0)) return tours;
  const double scale = SplitTravel(legs, tours) / parts;
  const bool heated = scale > 0 && std::isfinite(scale);
  const auto heat = [&](double done) {
    return heated ? StartHeat * scale * SearchExp(SearchLog(EndHeat / StartHeat) * done) : 0;
  };
  const auto budget = [&](const SplitTours& group, double share) {
    long points = 0;
    for (const auto& tour : group) points += static_cast<long>(tour.size());
    return static_cast<long>(std::min(1e15, WorkPerPart * effort * points * share));
  };
  if (count <= WholeTours) {
    // Searches of the whole board side by side, each from a start of its
    // own over the whole fall of the temperature; the shortest taken.
    std::vector<SplitTours> found(static_cast<std::size_t>(SearchesWhole));
    RunSearchTasks(SearchesWhole, threads, [&](int task) {
      const SplitTours& start = starts[static_cast<std::size_t>(task) % starts.size()];
      SearchSpan span;
      span.Budget = budget(start, 1);
      span.StartHeat = heat(0);
      span.EndHeat = heat(1);
      span.Seed = TaskSeed(seed, 0, task);
      found[static_cast<std::size_t>(task)] = SearchSplit(legs, near, start, span);
    });
    return Shortest(legs, found);
  }
  const int groups = (count + GroupTours / 2) / GroupTours;
  for (int round = 0; round < Rounds; ++round) {
    const std::vector<std::vector<int>> members = TourGroups(legs, tours, groups, round);
    std::vector<SplitTours> found(members.size());
    for (std::size_t g = 0; g < members.size(); ++g)
      for (const int t : members[g]) found[g].push_back(tours[static_cast<std::size_t>(t)]);
    RunSearchTasks(static_cast<int>(found.size()), threads, [&](int task) {
      SplitTours& group = found[static_cast<std::size_t>(task)];
      SearchSpan span;
      span.Budget = budget(group, 1.0 / Rounds);
      span.StartHeat = heat(static_cast<double>(round) / Rounds);
      span.EndHeat = heat(static_cast<double>(round + 1) / Rounds);
      span.Seed = TaskSeed(seed, round, task);
      group = SearchSplit(legs, near, group, span);
    });
    for (std::size_t g = 0; g < members.size(); ++g)
      for (std::size_t k = 0; k < members[g].size(); ++k)
        tours[static_cast<std::size_t>(members[g][k])] = std::move(found[g][k]);
  }
  return tours;
}

}  // namespace pcb
