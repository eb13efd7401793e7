// Groups of tours by their middles: a turn of the plane for the round, then
// cuts of the middles across their wider spread, halves within halves.
#include "plan/tour_groups.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pcb {

namespace {

struct Middles {
  std::vector<double> X, Y;
};

// The tours' middles turned by the round's angle: the round's golden
// fraction t in [-1, 1) gives the turn (1 - t^2, 2 t) / (1 + t^2), in basic
// arithmetic only.
Middles TurnedMiddles(const BoardLegs& legs, const SplitTours& tours, int round) {
  const double golden = std::fmod(round * 0.6180339887498949, 1.0);
  const double t = 2 * golden - 1;
  const double cosine = (1 - t * t) / (1 + t * t), sine = 2 * t / (1 + t * t);
  Middles m;
  for (const auto& tour : tours) {
    long double x = 0, y = 0;
    for (const int p : tour) x += legs.X(p), y += legs.Y(p);
    const double mx = tour.empty() ? legs.X(0) : static_cast<double>(x / tour.size());
    const double my = tour.empty() ? legs.Y(0) : static_cast<double>(y / tour.size());
    m.X.push_back(cosine * mx - sine * my);
    m.Y.push_back(sine * mx + cosine * my);
  }
  return m;
}

// Cuts `list` into `groups` groups, appending them to `out`.
void Cut(const Middles& m, std::vector<int> list, int groups, std::vector<std::vector<int>>& out) {
  if (groups <= 1) {
    std::sort(list.begin(), list.end());
    out.push_back(std::move(list));
    return;
  }
  double x0 = m.X[static_cast<std::size_t>(list[0])], x1 = x0;
  double y0 = m.Y[static_cast<std::size_t>(list[0])], y1 = y0;
  for (const int t : list) {
    x0 = std::min(x0, m.X[static_cast<std::size_t>(t)]);
    x1 = std::max(x1, m.X[static_cast<std::size_t>(t)]);
    y0 = std::min(y0, m.Y[static_cast<std::size_t>(t)]);
    y1 = std::max(y1, m.Y[static_cast<std::size_t>(t)]);
  }
  const std::vector<double>& across = x1 - x0 >= y1 - y0 ? m.X : m.Y;
  std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
    return across[static_cast<std::size_t>(a)] < across[static_cast<std::size_t>(b)];
  });
  const int first = groups / 2;
  const auto half = static_cast<std::ptrdiff_t>(list.size() * static_cast<std::size_t>(first) /
                                                static_cast<std::size_t>(groups));
  Cut(m, std::vector<int>(list.begin(), list.begin() + half), first, out);
  Cut(m, std::vector<int>(list.begin() + half, list.end()), groups - first, out);
}

}  // namespace

std::vector<std::vector<int>> TourGroups(const BoardLegs& legs, const SplitTours& tours, int groups,
                                         int round) {
  std::vector<std::vector<int>> out;
  if (tours.empty()) return out;
  std::vector<int> all(tours.size());
  std::iota(all.begin(), all.end(), 0);
  const int count = std::clamp(groups, 1, static_cast<int>(tours.size()));
  if (count == 1) {
    out.push_back(all);
    return out;
  }
  Cut(TurnedMiddles(legs, tours, round), all, count, out);
  return out;
}

}  // namespace pcb
