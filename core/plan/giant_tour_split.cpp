// Walks to the nearest part not yet visited from several first parts, each
// made shorter by 2-opt moves between near parts, and each cut into tours by
// a programme over the places of the cuts.
#include "plan/giant_tour_split.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "plan/search_tasks.hpp"

namespace pcb {

namespace {

// The neighbours of a part that the 2-opt moves try, and the most passes.
constexpr std::size_t ShortenNeighbours = 12;
constexpr int ShortenPasses = 50;

// From the base hole to `first` (the nearest part where -1), then each time
// to the nearest part not yet visited, the lowest point among equals.
std::vector<int> NearestWalk(const BoardLegs& legs, const NearParts& near, int first) {
  const int parts = legs.Points() - 1;
  std::vector<char> visited(static_cast<std::size_t>(parts) + 1, 0);
  std::vector<int> walk;
  int at = 0;
  for (int step = 0; step < parts; ++step) {
    int next = step == 0 ? first : -1;
    // A list holds the nearest first: its first part not visited is the
    // nearest of all, unless every part listed is visited.
    if (next < 0)
      for (const int q : near.Of(at))
        if (!visited[static_cast<std::size_t>(q)]) {
          next = q;
          break;
        }
    if (next < 0) {
      double least = std::numeric_limits<double>::infinity();
      for (int q = 1; q <= parts; ++q)
        if (!visited[static_cast<std::size_t>(q)] && legs(at, q) < least)
          least = legs(at, q), next = q;
    }
    visited[static_cast<std::size_t>(next)] = 1;
    walk.push_back(next);
    at = next;
  }
  return walk;
}

// A closed tour through the base hole and the parts: the point at each
// place and the place of each point.
class Cycle {
 public:
  explicit Cycle(const std::vector<int>& walk) : at_{0}, place_(walk.size() + 1) {
    at_.insert(at_.end(), walk.begin(), walk.end());
    for (std::size_t i = 0; i < at_.size(); ++i)
      place_[static_cast<std::size_t>(at_[i])] = Index(i);
  }
  int Next(int point) const { return At(Place(point) + 1); }
  int Previous(int point) const { return At(Place(point) + Size() - 1); }
  // Turns round the stretch from `from` forward to `to`, or (the same tour)
  // the rest of the cycle, whichever is shorter.
  void TurnRound(int from, int to) {
    int i = Place(from), j = Place(to);
    int length = (j - i + Size()) % Size() + 1;
    if (2 * length > Size()) {
      std::swap(i, j);
      i = (i + 1) % Size(), j = (j + Size() - 1) % Size();
      length = Size() - length;
    }
    for (int k = 0; k < length / 2; ++k) {
      const int a = At(i), b = At(j);
      Put(a, j), Put(b, i);
      i = (i + 1) % Size(), j = (j + Size() - 1) % Size();
    }
  }
  // The parts in the tour's sequence from the base hole.
  std::vector<int> Walk() const {
    std::vector<int> walk;
    for (int point = Next(0); point != 0; point = Next(point)) walk.push_back(point);
    return walk;
  }

 private:
  static int Index(std::size_t i) { return static_cast<int>(i); }
  int Size() const { return static_cast<int>(at_.size()); }
  int Place(int point) const { return place_[static_cast<std::size_t>(point)]; }
  int At(int place) const { return at_[static_cast<std::size_t>(place % Size())]; }
  void Put(int point, int place) {
    at_[static_cast<std::size_t>(place)] = point;
    place_[static_cast<std::size_t>(point)] = place;
  }

  std::vector<int> at_, place_;
};

// The walk as a closed tour made shorter by 2-opt moves between a part and
// its near neighbours: two legs (u, u') and (v, v') replaced by (u, v) and
// (u', v'), the stretch between them turned round, while one shortens the
// tour.
std::vector<int> ShortenedWalk(const BoardLegs& legs, const NearParts& near,
                               const std::vector<int>& walk) {
  Cycle cycle(walk);
  const int parts = legs.Points() - 1;
  for (int pass = 0; pass < ShortenPasses; ++pass) {
    bool shorter = false;
    for (int a = 1; a <= parts; ++a) {
      const auto list = near.Of(a);
      for (std::size_t k = 0; k < std::min(list.size(), ShortenNeighbours); ++k) {
        const int b = list[k];
        // After a and after b, then before a and before b.
        for (const bool after : {true, false}) {
          const int u = after ? a : cycle.Previous(a), v = after ? b : cycle.Previous(b);
          const int un = cycle.Next(u), vn = cycle.Next(v);
          if (u == v || un == v || vn == u) continue;
          if (legs(u, un) + legs(v, vn) - legs(u, v) - legs(un, vn) <= 1e-9) continue;
          cycle.TurnRound(un, v);
          shorter = true;
        }
      }
    }
    if (!shorter) break;
  }
  return cycle.Walk();
}

// The walk cut into exactly `tours` tours of 1 to MaxElements consecutive
// parts with the least travel: the least travel of k tours over the walk's
// first i parts, from every place where the last of them may begin, row by
// row of k; of each entry only the length of its last tour is kept.
SplitTours Cut(const BoardLegs& legs, const std::vector<int>& walk, int tours) {
  const int n = static_cast<int>(walk.size());
  const auto at = [&](int i) { return walk[static_cast<std::size_t>(i)]; };
  // along[i]: the walk's legs from its first part to its part i.
  std::vector<double> along(static_cast<std::size_t>(n), 0);
  for (int i = 1; i < n; ++i)
    along[static_cast<std::size_t>(i)] =
        along[static_cast<std::size_t>(i - 1)] + legs(at(i - 1), at(i));
  const auto tour = [&](int first, int end) {  // the parts [first, end)
    return legs(0, at(first)) + along[static_cast<std::size_t>(end - 1)] -
           along[static_cast<std::size_t>(first)] + legs(at(end - 1), 0);
  };
  const double none = std::numeric_limits<double>::infinity();
  const auto row = static_cast<std::size_t>(n) + 1;
  std::vector<double> before(row, none), least(row, none);
  std::vector<std::uint8_t> last(row * (static_cast<std::size_t>(tours) + 1), 0);
  before[0] = 0;
  for (int k = 1; k <= tours; ++k) {
    std::fill(least.begin(), least.end(), none);
    for (int i = k; i <= n; ++i)
      for (int j = std::max(k - 1, i - MaxElements); j < i; ++j) {
        if (before[static_cast<std::size_t>(j)] == none) continue;
        const double travel = before[static_cast<std::size_t>(j)] + tour(j, i);
        if (travel < least[static_cast<std::size_t>(i)]) {
          least[static_cast<std::size_t>(i)] = travel;
          last[static_cast<std::size_t>(k) * row + static_cast<std::size_t>(i)] =
              static_cast<std::uint8_t>(i - j);
        }
      }
    std::swap(before, least);
  }
  SplitTours split(static_cast<std::size_t>(tours));
  for (int k = tours, end = n; k >= 1; --k) {
    const int first = end - last[static_cast<std::size_t>(k) * row + static_cast<std::size_t>(end)];
    for (int i = first; i < end; ++i) split[static_cast<std::size_t>(k - 1)].push_back(at(i));
    end = first;
  }
  return split;
}

}  // namespace

std::vector<SplitTours> GiantTourSplits(const BoardLegs& legs, const NearParts& near, int tours,
                                        int walks, int keep, int threads) {
  const int parts = legs.Points() - 1;
  std::vector<std::pair<double, SplitTours>> found(static_cast<std::size_t>(std::max(walks, 1)));
  RunSearchTasks(static_cast<int>(found.size()), threads, [&](int m) {
    // The first walk from the part nearest the base hole, the others from
    // parts spread over the board's list by the golden ratio.
    const double spread = m * 0.6180339887498949;
    const int first =
        m == 0 ? -1 : 1 + static_cast<int>((spread - static_cast<int>(spread)) * parts);
    SplitTours split = Cut(legs, ShortenedWalk(legs, near, NearestWalk(legs, near, first)), tours);
    const double travel = SplitTravel(legs, split);
    found[static_cast<std::size_t>(m)] = {travel, std::move(split)};
  });
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SplitTours> best;
  for (int k = 0; k < keep && k < static_cast<int>(found.size()); ++k)
    best.push_back(std::move(found[static_cast<std::size_t>(k)].second));
  return best;
}

}  // namespace pcb
