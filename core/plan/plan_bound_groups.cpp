// The groups of spots that splits must enter: single linkage over the
// spots' legs, its clusters chosen by how far they lie from the rest.
#include "plan/plan_bound_groups.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>

namespace pcb {

namespace {

using Units = std::int64_t;

// A cluster of the single linkage tree: its two parts (-1 for a spot), the
// leg that joined them (0 for a spot), the one that joins it to the rest,
// and its parts.
struct Cluster {
  int Low = -1, High = -1;
  Units Joined = 0, Parent = 0;
  int Parts = 0;
  int Begin = 0, End = 0;  // its spots' ranks
};

// The legs of a shortest tree over the spots (Prim's), each (leg, a, b)
// with a < b, the shortest first.
std::vector<std::tuple<Units, int, int>> ShortestTree(const BoundLegs& legs) {
  const int spots = legs.Points() - 1;
  std::vector<std::tuple<Units, int, int>> tree;
  if (spots < 1) return tree;
  std::vector<Units> reach(static_cast<std::size_t>(spots) + 1, std::numeric_limits<Units>::max());
  std::vector<int> from(reach.size(), 0);
  std::vector<char> in(reach.size(), 0);
  int next = 1;
  for (int joined = 1; joined <= spots; ++joined) {
    const int s = next;
    in[static_cast<std::size_t>(s)] = 1;
    if (joined > 1)
      tree.emplace_back(reach[static_cast<std::size_t>(s)],
                        std::min(s, from[static_cast<std::size_t>(s)]),
                        std::max(s, from[static_cast<std::size_t>(s)]));
    next = -1;
    for (int t = 1; t <= spots; ++t) {
      if (in[static_cast<std::size_t>(t)]) continue;
      const Units leg = legs.Leg(s, t);
      if (leg < reach[static_cast<std::size_t>(t)])
        reach[static_cast<std::size_t>(t)] = leg, from[static_cast<std::size_t>(t)] = s;
      if (next < 0 || reach[static_cast<std::size_t>(t)] < reach[static_cast<std::size_t>(next)])
        next = t;
    }
  }
  std::sort(tree.begin(), tree.end());
  return tree;
}

// The single linkage tree: clusters 0..spots-1 the spots, then one for each
// leg of the shortest tree; the last holds every spot.
std::vector<Cluster> Linkage(const BoundLegs& legs) {
  const int spots = legs.Points() - 1;
  std::vector<Cluster> clusters(static_cast<std::size_t>(spots));
  for (int s = 1; s <= spots; ++s) clusters[static_cast<std::size_t>(s - 1)].Parts = legs.Parts(s);
  std::vector<int> root(static_cast<std::size_t>(spots));
  std::iota(root.begin(), root.end(), 0);
  std::vector<int> top = root;  // the cluster of each set's root
  const auto find = [&](int c) {
    while (root[static_cast<std::size_t>(c)] != c)
      c = root[static_cast<std::size_t>(c)] =
          root[static_cast<std::size_t>(root[static_cast<std::size_t>(c)])];
    return c;
  };
  for (const auto& [leg, a, b] : ShortestTree(legs)) {
    const int ra = find(a - 1), rb = find(b - 1);
    Cluster joined;
    joined.Low = top[static_cast<std::size_t>(ra)];
    joined.High = top[static_cast<std::size_t>(rb)];
    joined.Joined = leg;
    joined.Parts = clusters[static_cast<std::size_t>(joined.Low)].Parts +
                   clusters[static_cast<std::size_t>(joined.High)].Parts;
    clusters[static_cast<std::size_t>(joined.Low)].Parent = leg;
    clusters[static_cast<std::size_t>(joined.High)].Parent = leg;
    root[static_cast<std::size_t>(rb)] = ra;
    top[static_cast<std::size_t>(ra)] = static_cast<int>(clusters.size());
    clusters.push_back(joined);
  }
  return clusters;
}

// Ranks the spots in the order of the tree's leaves, so that each cluster's
// spots are a run; returns each spot's rank by point.
std::vector<int> RankLeaves(std::vector<Cluster>& clusters, int spots) {
  std::vector<int> rank(static_cast<std::size_t>(spots) + 1, -1);
  if (clusters.empty()) return rank;
  int next = 0;
  // (cluster, whether its parts are done)
  std::vector<std::pair<int, bool>> stack{{static_cast<int>(clusters.size()) - 1, false}};
  while (!stack.empty()) {
    const auto [c, done] = stack.back();
    stack.pop_back();
    Cluster& cluster = clusters[static_cast<std::size_t>(c)];
    if (cluster.Low < 0) {
      cluster.Begin = next, cluster.End = next + 1;
      rank[static_cast<std::size_t>(c) + 1] = next++;
    } else if (done) {
      cluster.Begin = clusters[static_cast<std::size_t>(cluster.Low)].Begin;
      cluster.End = clusters[static_cast<std::size_t>(cluster.High)].End;
    } else {
      stack.push_back({c, true});
      stack.push_back({cluster.High, false});
      stack.push_back({cluster.Low, false});
    }
  }
  return rank;
}

}  // namespace

SpotGroups::SpotGroups(const BoundLegs& legs, int capacity, int tours) {
  const int spots = legs.Points() - 1;
  of_.assign(static_cast<std::size_t>(spots) + 1, {});
  for (auto& of : of_) of.fill(-1);
  rank_.assign(of_.size(), -1);
  if (tours > MostGroupTours) return;
  std::vector<Cluster> clusters = Linkage(legs);
  rank_ = RankLeaves(clusters, spots);
  // The clusters that need two jobs or more, other than the whole board,
  // whose jobs hold a quarter of a job less than they could or more (where
  // rounding up the jobs adds little, the prices' steps lose more), and
  // that lie more than twice as far from the rest as their own spots from
  // one another: the farthest for how spread first.
  std::vector<std::pair<double, int>> chosen;
  for (std::size_t c = 0; c + 1 < clusters.size(); ++c) {
    const Cluster& cluster = clusters[c];
    const int short_of = (cluster.Parts + capacity - 1) / capacity * capacity - cluster.Parts;
    if (cluster.Parts <= capacity || cluster.Parent <= 2 * cluster.Joined ||
        4 * short_of < capacity)
      continue;
    const double apart =
        (static_cast<double>(cluster.Parent) + 1) / (static_cast<double>(cluster.Joined) + 1);
    chosen.emplace_back(-apart, static_cast<int>(c));
  }
  std::sort(chosen.begin(), chosen.end());
  std::vector<int> depth(static_cast<std::size_t>(spots), 0);  // by rank
  std::vector<int> by_rank(static_cast<std::size_t>(spots), 0);
  for (int s = 1; s <= spots; ++s)
    by_rank[static_cast<std::size_t>(rank_[static_cast<std::size_t>(s)])] = s;
  for (const auto& [apart, c] : chosen) {
    const Cluster& cluster = clusters[static_cast<std::size_t>(c)];
    const auto first = depth.begin() + cluster.Begin, last = depth.begin() + cluster.End;
    if (*std::max_element(first, last) >= GroupDepth) continue;
    const int g = Groups();
    needed_.push_back((cluster.Parts + capacity - 1) / capacity);
    begin_.push_back(cluster.Begin);
    end_.push_back(cluster.End);
    for (int r = cluster.Begin; r < cluster.End; ++r) {
      auto& of = of_[static_cast<std::size_t>(by_rank[static_cast<std::size_t>(r)])];
      of[static_cast<std::size_t>(depth[static_cast<std::size_t>(r)]++)] = g;
    }
  }
  // The smallest group first: of two that hold a spot the smaller is inside
  // the other.
  for (auto& of : of_)
    std::sort(of.begin(), of.end(), [&](int a, int b) {
      if (a < 0 || b < 0) return b < 0 && a >= 0;
      return end_[static_cast<std::size_t>(a)] - begin_[static_cast<std::size_t>(a)] <
             end_[static_cast<std::size_t>(b)] - begin_[static_cast<std::size_t>(b)];
    });
}

}  // namespace pcb
