// The board's search in rounds of groups: the tours ordered by the direction
// of their middle, cut into groups, each group searched by its own task.
#include "plan/board_search.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <functional>
#include <cstdlib>
#include <cstdio>

#include "plan/search_random.hpp"
#include "plan/search_tasks.hpp"

namespace pcb {

namespace {

// The search's tuning: tours in a group, rounds, searches of a group when
// the board has few groups, work units for a part in all, temperatures at
// the start and the end relative to the parts' mean nearest distance.
double Tune(const char* name, double value) {
  const char* v = std::getenv(name);
  return v ? std::atof(v) : value;
}
const int GroupTours = static_cast<int>(Tune("T_GROUP", 12));
const int Rounds = static_cast<int>(Tune("T_ROUNDS", 12));
const int SearchesOfFewGroups = static_cast<int>(Tune("T_SEEDS", 4));
const double WorkPerPart = Tune("T_WORK", 1.5e6);
const double StartHeat = Tune("T_START", 3);
const double EndHeat = Tune("T_END", 0.03);

// A number that grows with the angle of (dx, dy) from the X axis, 0 to 4
// for a whole turn, in basic arithmetic only; 0 for no direction.
double Direction(double dx, double dy) {
  const double size = std::fabs(dx) + std::fabs(dy);
  if (!(size > 0)) return 0;
  const double r = dx / size;
  return dy >= 0 ? 1 - r : 3 + r;
}

// The temperatures' scale: the mean distance from a part to its nearest
// neighbour; where every part shares its place with another, the farthest
// part's distance; where that is 0 too, 1.
double NearestMean(const BoardLegs& legs, const NearParts& near) {
  const int parts = legs.Points() - 1;
  long double sum = 0;
  for (int p = 1; p <= parts; ++p) {
    const auto list = near.Of(p);
    sum += list.empty() ? legs(0, p) : legs(p, list.front());
  }
  double mean = parts > 0 ? static_cast<double>(sum / parts) : 0;
  if (!(mean > 0))
    for (int p = 1; p <= parts; ++p) mean = std::max(mean, legs(0, p));
  return mean > 0 ? mean : 1;
}

// The tours' indices in groups for a round: ordered by the direction of
// their middle from the base hole (then by index), cut into groups of about
// GroupTours consecutive ones, the first group beginning further on each
// round.
std::vector<std::vector<int>> Groups(const BoardLegs& legs, const SplitTours& tours, int round) {
  const int count = static_cast<int>(tours.size());
  const int groups = std::max(1, (count + GroupTours / 2) / GroupTours);
  std::vector<std::vector<int>> result(static_cast<std::size_t>(groups));
  if (groups == 1) {
    result[0].resize(static_cast<std::size_t>(count));
    std::iota(result[0].begin(), result[0].end(), 0);
    return result;
  }
  std::vector<double> direction(tours.size(), 0);
  for (std::size_t t = 0; t < tours.size(); ++t) {
    long double x = 0, y = 0;
    for (const int p : tours[t]) x += legs.X(p), y += legs.Y(p);
    const auto size = static_cast<long double>(std::max<std::size_t>(tours[t].size(), 1));
    direction[t] = Direction(static_cast<double>(x / size) - legs.X(0),
                             static_cast<double>(y / size) - legs.Y(0));
  }
  if (Tune("T_KD", 0) > 0) {
    // The middles turned by an angle of the round, then cut in halves
    // again and again across their wider spread.
    const double t = 2 * std::fmod(round * 0.6180339887498949, 1.0) - 1;
    const double c = (1 - t * t) / (1 + t * t), s = 2 * t / (1 + t * t);
    std::vector<double> mx(tours.size()), my(tours.size());
    for (std::size_t k = 0; k < tours.size(); ++k) {
      long double x = 0, y = 0;
      for (const int p : tours[k]) x += legs.X(p), y += legs.Y(p);
      const auto size = static_cast<long double>(std::max<std::size_t>(tours[k].size(), 1));
      const double ax = static_cast<double>(x / size), ay = static_cast<double>(y / size);
      mx[k] = c * ax - s * ay;
      my[k] = s * ax + c * ay;
    }
    std::vector<int> all(tours.size());
    std::iota(all.begin(), all.end(), 0);
    result.clear();
    std::function<void(std::vector<int>, int)> cut = [&](std::vector<int> list, int parts) {
      if (parts == 1) return result.push_back(std::move(list));
      double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
      for (const int k : list) {
        x0 = std::min(x0, mx[k]); x1 = std::max(x1, mx[k]);
        y0 = std::min(y0, my[k]); y1 = std::max(y1, my[k]);
      }
      const auto& key = x1 - x0 >= y1 - y0 ? mx : my;
      std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return key[a] < key[b]; });
      const int first = parts / 2;
      const auto half = list.size() * static_cast<std::size_t>(first) / static_cast<std::size_t>(parts);
      cut(std::vector<int>(list.begin(), list.begin() + static_cast<long>(half)), first);
      cut(std::vector<int>(list.begin() + static_cast<long>(half), list.end()), parts - first);
    };
    cut(all, groups);
    return result;
  }
  std::vector<int> order(tours.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return direction[static_cast<std::size_t>(a)] < direction[static_cast<std::size_t>(b)];
  });
  // Borders moved by a golden fraction of a group each round.
  const int shift = static_cast<int>(std::fmod(round * 0.6180339887498949, 1.0) * count / groups);
  for (int k = 0; k < count; ++k) {
    const int g = k * groups / count;
    result[static_cast<std::size_t>(g)].push_back(order[static_cast<std::size_t>((k + shift) % count)]);
  }
  return result;
}

}  // namespace

SplitTours SearchBoard(const BoardLegs& legs, const NearParts& near,
                       const std::vector<SplitTours>& starts_given, double effort,
                       std::uint64_t seed) {
  const SplitTours& start = starts_given.front();
  SplitTours tours = start;
  const int parts = legs.Points() - 1;
  if (parts <= 0 || tours.size() < 2 || !(effort > 0)) return tours;
  const double scale = Tune("T_SCALE", 0) > 0 ? SplitTravel(legs, start) / parts : NearestMean(legs, near);
  const double cooling = SearchLog(EndHeat / StartHeat);
  const auto heat = [&](int round) {
    return StartHeat * scale * SearchExp(cooling * round / Rounds);
  };
  if (Tune("T_INDEP", 0) > 0 && Groups(legs, tours, 0).size() == 1) {
    const int searches = SearchesOfFewGroups;
    std::vector<SplitTours> found(static_cast<std::size_t>(searches));
    RunSearchTasks(searches, [&](int task) {
      SearchSpan span;
      span.Budget = static_cast<long>(std::min(1e15, WorkPerPart * effort * parts));
      span.StartHeat = heat(0);
      span.EndHeat = heat(Rounds);
      span.Seed = seed ^ (0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(1 + task));
      found[static_cast<std::size_t>(task)] = SearchSplit(
          legs, near, starts_given[static_cast<std::size_t>(task) % starts_given.size()], span);
    });
    std::size_t best = 0;
    for (std::size_t k = 1; k < found.size(); ++k)
      if (SplitTravel(legs, found[k]) < SplitTravel(legs, found[best])) best = k;
    return found[best];
  }
  for (int round = 0; round < Rounds; ++round) {
    const auto groups = Groups(legs, tours, round);
    const int searches =
        std::max(1, SearchesOfFewGroups / static_cast<int>(groups.size()));
    std::vector<SplitTours> starts(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
      for (const int t : groups[g]) starts[g].push_back(tours[static_cast<std::size_t>(t)]);
    std::vector<SplitTours> found(groups.size() * static_cast<std::size_t>(searches));
    RunSearchTasks(static_cast<int>(found.size()), [&](int task) {
      const std::size_t g = static_cast<std::size_t>(task / searches);
      long members = 0;
      for (const auto& tour : starts[g]) members += static_cast<long>(tour.size());
      SearchSpan span;
      span.Budget = static_cast<long>(std::min(1e15, WorkPerPart * effort * members / Rounds));
      span.StartHeat = heat(round);
      span.EndHeat = heat(round + 1);
      span.Seed = seed ^ (0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(1 + task)) ^
                  (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(1 + round));
      found[static_cast<std::size_t>(task)] = SearchSplit(legs, near, starts[g], span);
    });
    for (std::size_t g = 0; g < groups.size(); ++g) {
      std::size_t best = g * static_cast<std::size_t>(searches);
      for (std::size_t k = best + 1; k < (g + 1) * static_cast<std::size_t>(searches); ++k)
        if (SplitTravel(legs, found[k]) < SplitTravel(legs, found[best])) best = k;
      for (std::size_t k = 0; k < groups[g].size(); ++k)
        tours[static_cast<std::size_t>(groups[g][k])] = std::move(found[best][k]);
    }
    if (std::getenv("PCB_ROUNDS")) std::fprintf(stderr, "round %d heat %.3f travel %.2f\n", round, heat(round), SplitTravel(legs, tours));
  }
  return tours;
}

}  // namespace pcb
