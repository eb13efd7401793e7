// The walk to the nearest part not yet visited, along the neighbour lists
// where they reach one, and its cut into tours by a programme over the cuts.
#include "plan/giant_tour_split.hpp"

#include <algorithm>
#include <limits>
#include <cstdlib>
#include <cstdio>

namespace pcb {

namespace {

std::vector<int> NearestWalk(const BoardLegs& legs, const NearParts& near, int first) {
  const int parts = legs.Points() - 1;
  std::vector<char> visited(static_cast<std::size_t>(parts) + 1, 0);
  std::vector<int> walk;
  int at = 0;
  for (int step = 0; step < parts; ++step) {
    int next = step == 0 ? first : -1;
    // The list of a part holds its nearest first: its first one not
    // visited is the nearest of all, unless every one listed is visited.
    for (const int q : near.Of(at))
      if (!visited[static_cast<std::size_t>(q)]) {
        next = q;
        break;
      }
    if (next < 0) {
      double least = std::numeric_limits<double>::infinity();
      for (int q = 1; q <= parts; ++q)
        if (!visited[static_cast<std::size_t>(q)] && legs(at, q) < least) least = legs(at, q), next = q;
    }
    visited[static_cast<std::size_t>(next)] = 1;
    walk.push_back(next);
    at = next;
  }
  return walk;
}

// The walk as a closed tour from the base hole made shorter by 2-opt moves
// between near parts: the legs (a, next a) and (b, next b) replaced by
// (a, b) and (next a, next b), the stretch between them turned round.
void ShortenWalk(const BoardLegs& legs, const NearParts& near, std::vector<int>& walk) {
  const int n = static_cast<int>(walk.size());
  std::vector<int> cycle{0};
  cycle.insert(cycle.end(), walk.begin(), walk.end());
  std::vector<int> place(cycle.size());
  const auto locate = [&] {
    for (int i = 0; i <= n; ++i) place[static_cast<std::size_t>(cycle[static_cast<std::size_t>(i)])] = i;
  };
  locate();
  const auto at = [&](int i) { return cycle[static_cast<std::size_t>((i % (n + 1) + n + 1) % (n + 1))]; };
  for (int pass = 0; pass < 50; ++pass) {
    bool better = false;
    for (int a = 1; a <= n; ++a) {
      const auto list = near.Of(a);
      for (std::size_t k = 0; k < std::min<std::size_t>(list.size(), 12); ++k) {
        const int b = list[k];
        int i = place[static_cast<std::size_t>(a)], j = place[static_cast<std::size_t>(b)];
        // Forward: (a, a+) and (b, b+) to (a, b) and (a+, b+).
        for (int side = 0; side < 2; ++side) {
          const int ia = side ? i - 1 : i, jb = side ? j - 1 : j;
          const int u = at(ia), un = at(ia + 1), v = at(jb), vn = at(jb + 1);
          if (u == v || un == v || u == vn) continue;
          const double gain = legs(u, un) + legs(v, vn) - legs(u, v) - legs(un, vn);
          if (gain > 1e-9) {
            int lo = (ia + 1) % (n + 1), hi = jb % (n + 1);
            if (lo > hi) std::swap(lo, hi), ++lo, --hi;
            std::reverse(cycle.begin() + lo, cycle.begin() + hi + 1);
            // Keep the base hole first.
            const auto zero = std::find(cycle.begin(), cycle.end(), 0);
            std::rotate(cycle.begin(), zero, cycle.end());
            locate();
            better = true;
            i = place[static_cast<std::size_t>(a)], j = place[static_cast<std::size_t>(b)];
          }
        }
      }
    }
    if (!better) break;
  }
  walk.assign(cycle.begin() + 1, cycle.end());
}

}  // namespace

SplitTours Cut(const BoardLegs& legs, const std::vector<int>& walk, int tours);

std::vector<SplitTours> GiantTourSplits(const BoardLegs& legs, const NearParts& near, int tours, int keep) {
  const int starts = std::getenv("T_STARTS") ? std::atoi(std::getenv("T_STARTS")) : 1;
  std::vector<std::pair<double, SplitTours>> found;
  const int parts = legs.Points() - 1;
  for (int m = 0; m < starts; ++m) {
    std::vector<int> walk = NearestWalk(legs, near, m == 0 ? -1 : 1 + static_cast<int>((m * 0.6180339887498949 - static_cast<int>(m * 0.6180339887498949)) * parts));
    if (std::getenv("T_TWOOPT")) ShortenWalk(legs, near, walk);
    SplitTours split = Cut(legs, walk, tours);
    const double travel = SplitTravel(legs, split);
    if (std::getenv("PCB_STARTS")) std::fprintf(stderr, "start %d: %.2f\n", m, travel);
    found.emplace_back(travel, std::move(split));
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SplitTours> best;
  for (int k = 0; k < keep && k < static_cast<int>(found.size()); ++k) best.push_back(found[static_cast<std::size_t>(k)].second);
  return best;
}

SplitTours Cut(const BoardLegs& legs, const std::vector<int>& walk, int tours) {
  const int n = static_cast<int>(walk.size());
  const auto at = [&](int i) { return walk[static_cast<std::size_t>(i)]; };
  // along[i]: the walk's legs from its first part to its part i.
  std::vector<double> along(static_cast<std::size_t>(n), 0);
  for (int i = 1; i < n; ++i)
    along[static_cast<std::size_t>(i)] = along[static_cast<std::size_t>(i - 1)] + legs(at(i - 1), at(i));
  const auto tour = [&](int first, int end) {  // the parts [first, end) as one tour
    return legs(0, at(first)) + along[static_cast<std::size_t>(end - 1)] -
           along[static_cast<std::size_t>(first)] + legs(at(end - 1), 0);
  };
  // least[k][i]: the least travel of k tours over the first i parts; cut:
  // where the last of them begins.
  const double none = std::numeric_limits<double>::infinity();
  const auto row = static_cast<std::size_t>(n) + 1;
  std::vector<double> least(row * (static_cast<std::size_t>(tours) + 1), none);
  std::vector<int> cut(least.size(), 0);
  least[0] = 0;
  for (int k = 1; k <= tours; ++k)
    for (int i = k; i <= n; ++i) {
      double& best = least[static_cast<std::size_t>(k) * row + static_cast<std::size_t>(i)];
      for (int j = std::max(k - 1, i - MaxElements); j < i; ++j) {
        const double before = least[static_cast<std::size_t>(k - 1) * row + static_cast<std::size_t>(j)];
        if (before == none) continue;
        const double travel = before + tour(j, i);
        if (travel < best) best = travel, cut[static_cast<std::size_t>(k) * row + static_cast<std::size_t>(i)] = j;
      }
    }
  SplitTours split(static_cast<std::size_t>(tours));
  for (int k = tours, end = n; k >= 1; --k) {
    const int first = cut[static_cast<std::size_t>(k) * row + static_cast<std::size_t>(end)];
    for (int i = first; i < end; ++i) split[static_cast<std::size_t>(k - 1)].push_back(at(i));
    end = first;
  }
  return split;
}

}  // namespace pcb
