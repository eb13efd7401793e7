// The board's search in rounds: the tours in groups, every group searched by
// tasks of its own side by side, the shortest result of each group kept.
#include "plan/board_search.hpp"

#include <algorithm>
#include <cmath>

#include "plan/search_random.hpp"
#include "plan/search_tasks.hpp"
#include "plan/tour_groups.hpp"

namespace pcb {

namespace {

// The search's tuning: the most tours searched whole, the tours of a group
// beyond that, the rounds, the searches of a board searched whole, the work
// units of a part over all rounds, and the temperatures at the start and
// the end relative to the start's travel per part.
constexpr int WholeTours = 30;
constexpr int GroupTours = 12;
constexpr int RoundsWhole = 12;
constexpr int RoundsOfGroups = 24;
constexpr int SearchesWhole = 4;
constexpr double WorkPerPart = 1.5e6;
constexpr double StartHeat = 1;
constexpr double EndHeat = 0.005;

// The seed of one search: the plan's seed mixed with the round and the task.
std::uint64_t TaskSeed(std::uint64_t seed, int round, int task) {
  return seed ^ (0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(1 + task)) ^
         (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(1 + round));
}

}  // namespace

SplitTours SearchBoard(const BoardLegs& legs, const NearParts& near, const SplitTours& start,
                       double effort, std::uint64_t seed, int threads) {
  SplitTours tours = start;
  const int parts = legs.Points() - 1;
  const int count = static_cast<int>(tours.size());
  if (parts <= 0 || count < 2 || !(effort > 0)) return tours;
  const double scale = SplitTravel(legs, start) / parts;
  const bool heated = scale > 0 && std::isfinite(scale);
  const int groups = count <= WholeTours ? 1 : (count + GroupTours / 2) / GroupTours;
  const int rounds = groups == 1 ? RoundsWhole : RoundsOfGroups;
  const int searches = groups == 1 ? SearchesWhole : 1;
  const double cooling = SearchLog(EndHeat / StartHeat);
  const auto heat = [&](int round) {
    return heated ? StartHeat * scale * SearchExp(cooling * round / rounds) : 0;
  };
  for (int round = 0; round < rounds; ++round) {
    const std::vector<std::vector<int>> members = TourGroups(legs, tours, groups, round);
    std::vector<SplitTours> given(members.size());
    for (std::size_t g = 0; g < members.size(); ++g)
      for (const int t : members[g]) given[g].push_back(tours[static_cast<std::size_t>(t)]);
    std::vector<SplitTours> found(members.size() * static_cast<std::size_t>(searches));
    RunSearchTasks(static_cast<int>(found.size()), threads, [&](int task) {
      const SplitTours& group = given[static_cast<std::size_t>(task / searches)];
      long points = 0;
      for (const auto& tour : group) points += static_cast<long>(tour.size());
      SearchSpan span;
      span.Budget = static_cast<long>(std::min(1e15, WorkPerPart * effort * points / rounds));
      span.StartHeat = heat(round);
      span.EndHeat = heat(round + 1);
      span.Seed = TaskSeed(seed, round, task);
      found[static_cast<std::size_t>(task)] = SearchSplit(legs, near, group, span);
    });
    // Each group's shortest result, the first search's among equals.
    for (std::size_t g = 0; g < members.size(); ++g) {
      const std::size_t first = g * static_cast<std::size_t>(searches);
      std::size_t best = first;
      double best_travel = SplitTravel(legs, found[first]);
      for (std::size_t k = first + 1; k < first + static_cast<std::size_t>(searches); ++k)
        if (const double travel = SplitTravel(legs, found[k]); travel < best_travel)
          best = k, best_travel = travel;
      for (std::size_t k = 0; k < members[g].size(); ++k)
        tours[static_cast<std::size_t>(members[g][k])] = std::move(found[best][k]);
    }
  }
  return tours;
}

}  // namespace pcb
