// The search over a group of tours: its points renumbered 1..m with their
// places and neighbours at hand, rounds of ruin and recreate undone in place
// when the annealing refuses them.
#include "plan/split_search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "plan/search_random.hpp"

namespace pcb {

namespace {

// The search's tuning.  Each round takes out a few strings of neighbouring
// points (about MeanTakenOut points, strings of at most LongestString; a
// string may keep a run of points in its middle) and puts them back one by
// one where they add the least, passing over each place with the chance
// Blink.
constexpr double MeanTakenOut = 10;
constexpr double LongestString = 10;
constexpr double Blink = 0.01;
constexpr double SplitStringChance = 0.5;
constexpr double KeepMoreChance = 0.3;
// The neighbours of a point within the group that a ruin walks through.
constexpr int GroupNeighbours = 48;

// One tour: its points (1..m) in visiting sequence and their places, the
// legs into each of them and home (Legs[s] ends at Stops[s], Legs[Size] at
// the base hole), and their sum.
struct Tour {
  std::array<int, MaxElements> Stops{};
  std::array<double, MaxElements> X{}, Y{};
  std::array<double, MaxElements + 1> Legs{};
  int Size = 0;
  double Cost = 0;
};

class GroupSearch {
 public:
  GroupSearch(const BoardLegs& legs, const NearParts& near, const SplitTours& start,
              std::uint64_t seed);

  SplitTours Run(const SearchSpan& span);

 private:
  double Leg(int a, int b) const {
    const auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
    return std::max(std::fabs(x_[i] - x_[j]), std::fabs(y_[i] - y_[j]));
  }
  // The places to weigh before the next one passed over.
  long Skip() { return static_cast<long>(random_.Exponential() * (1 / Blink)); }
  // The tour's legs and travel afresh from its stops.
  void Measure(Tour& tour);
  // Keeps the tour as it is before the round's first change to it.
  void Touch(int t);
  void Insert(int point, bool blink);
  void TakeOut(Tour& tour, int first, int count);
  void Ruin();
  void Recreate();
  // The round's change of the total travel.
  double Change() const;
  void Undo();
  void Settle();
  double Total() const;
  SplitTours Result(const std::vector<Tour>& tours) const;

  int points_;
  std::vector<int> global_;  // local point -> the board's point
  std::vector<double> x_, y_;
  std::vector<int> near_;  // GroupNeighbours a point, -1 where none
  std::vector<Tour> tours_;
  std::vector<int> tour_of_;  // point -> its tour; -1 while it is taken out
  SearchRandom random_;
  long work_ = 0;
  long next_blink_ = 0;
  // The round's removed points, touched tours and their state before it.
  std::vector<int> out_;
  std::vector<char> touched_;
  std::vector<std::pair<int, Tour>> saved_;
};

GroupSearch::GroupSearch(const BoardLegs& legs, const NearParts& near, const SplitTours& start,
                         std::uint64_t seed)
    : random_(seed) {
  global_.push_back(0);
  for (const auto& tour : start) global_.insert(global_.end(), tour.begin(), tour.end());
  points_ = static_cast<int>(global_.size()) - 1;
  std::vector<int> local(static_cast<std::size_t>(legs.Points()), -1);
  for (int p = 0; p <= points_; ++p) {
    const int g = global_[static_cast<std::size_t>(p)];
    local[static_cast<std::size_t>(g)] = p;
    x_.push_back(legs.X(g));
    y_.push_back(legs.Y(g));
  }
  // Each point's nearest neighbours within the group, from the board's.
  near_.assign(static_cast<std::size_t>(points_ + 1) * GroupNeighbours, -1);
  for (int p = 1; p <= points_; ++p) {
    int* out = near_.data() + static_cast<std::size_t>(p) * GroupNeighbours;
    int found = 0;
    for (const int g : near.Of(global_[static_cast<std::size_t>(p)])) {
      const int q = local[static_cast<std::size_t>(g)];
      if (q > 0 && found < GroupNeighbours) out[found++] = q;
    }
  }
  tours_.resize(start.size());
  tour_of_.assign(static_cast<std::size_t>(points_) + 1, -1);
  touched_.assign(start.size(), 0);
  for (std::size_t t = 0; t < start.size(); ++t) {
    Tour& tour = tours_[t];
    for (const int g : start[t]) {
      const int p = local[static_cast<std::size_t>(g)];
      const auto s = static_cast<std::size_t>(tour.Size++);
      tour.Stops[s] = p;
      tour.X[s] = x_[static_cast<std::size_t>(p)];
      tour.Y[s] = y_[static_cast<std::size_t>(p)];
      tour_of_[static_cast<std::size_t>(p)] = static_cast<int>(t);
    }
    Measure(tour);
  }
}

void GroupSearch::Measure(Tour& tour) {
  tour.Cost = 0;
  int previous = 0;
  for (int s = 0; s <= tour.Size; ++s) {
    const int next = s < tour.Size ? tour.Stops[static_cast<std::size_t>(s)] : 0;
    tour.Legs[static_cast<std::size_t>(s)] = Leg(previous, next);
    tour.Cost += tour.Legs[static_cast<std::size_t>(s)];
    previous = next;
  }
  work_ += tour.Size + 1;
}

void GroupSearch::Touch(int t) {
  if (touched_[static_cast<std::size_t>(t)]) return;
  touched_[static_cast<std::size_t>(t)] = 1;
  saved_.emplace_back(t, tours_[static_cast<std::size_t>(t)]);
}

// Puts the point where it adds the least travel among the tours with room
// (the first such place), passing over a place now and then where `blink`.
void GroupSearch::Insert(int point, bool blink) {
  double best = std::numeric_limits<double>::infinity();
  int best_tour = -1;
  int best_place = 0;
  const double px = x_[static_cast<std::size_t>(point)], py = y_[static_cast<std::size_t>(point)];
  const double home = Leg(point, 0);
  // Written before they are read: not cleared for every tour.
  std::array<double, MaxElements + 2> to;
  std::array<double, MaxElements + 1> added;
  for (int t = 0; t < static_cast<int>(tours_.size()); ++t) {
    const Tour& tour = tours_[static_cast<std::size_t>(t)];
    const int size = tour.Size;
    if (size >= MaxElements) continue;
    work_ += size + 1;
    // to[s]: the leg from the point to stop s - 1, to[0] and to[size + 1]
    // the base hole's; added[s]: the travel that the point adds between
    // stops s - 1 and s.
    to[0] = home;
    for (int s = 0; s < size; ++s) {
      const auto k = static_cast<std::size_t>(s);
      to[k + 1] = std::max(std::fabs(px - tour.X[k]), std::fabs(py - tour.Y[k]));
    }
    to[static_cast<std::size_t>(size) + 1] = home;
    for (int s = 0; s <= size; ++s) {
      const auto k = static_cast<std::size_t>(s);
      added[k] = to[k] + to[k + 1] - tour.Legs[k];
    }
    for (; blink && next_blink_ <= size; next_blink_ += 1 + Skip())
      added[static_cast<std::size_t>(next_blink_)] = std::numeric_limits<double>::infinity();
    if (blink) next_blink_ -= size + 1;
    // The least in two halves side by side; its place only where it is
    // less than the best so far.
    double low = added[0];
    double low_odd = size >= 1 ? added[1] : low;
    for (int s = 2; s <= size; s += 2) {
      low = std::min(low, added[static_cast<std::size_t>(s)]);
      if (s < size) low_odd = std::min(low_odd, added[static_cast<std::size_t>(s) + 1]);
    }
    if (!(std::min(low, low_odd) < best)) continue;
    for (int s = 0; s <= size; ++s)
      if (added[static_cast<std::size_t>(s)] < best)
        best = added[static_cast<std::size_t>(s)], best_tour = t, best_place = s;
  }
  // Every place passed over: weighed again without passing.  Some tour has
  // room, since points are only put back where they were taken out.
  if (best_tour < 0) return Insert(point, false);
  Touch(best_tour);
  Tour& tour = tours_[static_cast<std::size_t>(best_tour)];
  const auto place = static_cast<std::size_t>(best_place);
  const int previous = best_place > 0 ? tour.Stops[place - 1] : 0;
  const int next = best_place < tour.Size ? tour.Stops[place] : 0;
  for (auto s = static_cast<std::size_t>(tour.Size); s > place; --s) {
    tour.Stops[s] = tour.Stops[s - 1];
    tour.X[s] = tour.X[s - 1];
    tour.Y[s] = tour.Y[s - 1];
    tour.Legs[s + 1] = tour.Legs[s];
  }
  tour.Stops[place] = point;
  tour.X[place] = px;
  tour.Y[place] = py;
  tour.Legs[place] = Leg(previous, point);
  tour.Legs[place + 1] = Leg(point, next);
  ++tour.Size;
  tour.Cost += best;
  tour_of_[static_cast<std::size_t>(point)] = best_tour;
}

void GroupSearch::TakeOut(Tour& tour, int first, int count) {
  for (int s = first; s < first + count; ++s) {
    const int point = tour.Stops[static_cast<std::size_t>(s)];
    out_.push_back(point);
    tour_of_[static_cast<std::size_t>(point)] = -1;
  }
  for (int s = first + count; s < tour.Size; ++s) {
    const auto from = static_cast<std::size_t>(s), to = static_cast<std::size_t>(s - count);
    tour.Stops[to] = tour.Stops[from];
    tour.X[to] = tour.X[from];
    tour.Y[to] = tour.Y[from];
  }
  tour.Size -= count;
}

// Takes out strings of consecutive points from a few tours near a random
// point: each a plain string through the neighbour found, or a longer one
// that keeps a run of points in its middle.
void GroupSearch::Ruin() {
  const double average = static_cast<double>(points_) / static_cast<double>(tours_.size());
  const double longest = std::min(LongestString, average);
  const double most_strings = 4 * MeanTakenOut / (1 + longest) - 1;
  const int strings = 1 + static_cast<int>(random_.Unit() * most_strings);
  const int seed = 1 + random_.Below(points_);
  const int* near = near_.data() + static_cast<std::size_t>(seed) * GroupNeighbours;
  int done = 0;
  for (int k = -1; k < GroupNeighbours && done < strings; ++k) {
    const int point = k < 0 ? seed : near[k];
    if (point < 0) break;
    const int t = tour_of_[static_cast<std::size_t>(point)];
    if (t < 0 || touched_[static_cast<std::size_t>(t)]) continue;
    Touch(t);
    ++done;
    Tour& tour = tours_[static_cast<std::size_t>(t)];
    const int at = static_cast<int>(
        std::find(tour.Stops.begin(), tour.Stops.begin() + tour.Size, point) - tour.Stops.begin());
    const int length =
        1 + static_cast<int>(random_.Unit() * std::min(static_cast<double>(tour.Size), longest));
    int kept = 0;
    if (length < tour.Size && random_.Unit() < SplitStringChance) {
      kept = 1;
      while (length + kept < tour.Size && random_.Unit() < KeepMoreChance) ++kept;
    }
    const int span = length + kept;
    const int lowest = std::max(0, at - span + 1);
    const int highest = std::min(at, tour.Size - span);
    const int first = lowest + random_.Below(highest - lowest + 1);
    // The string [first, first + span) less the kept run in its middle,
    // after `head` points: the part after the run first, so that the places
    // before it stay put.
    const int head = kept ? random_.Below(length + 1) : length;
    TakeOut(tour, first + head + kept, length - head);
    TakeOut(tour, first, head);
    Measure(tour);
  }
}

// Puts the points back one by one: in random order mostly, sometimes the
// farthest from the base hole first, now and then the nearest.
void GroupSearch::Recreate() {
  const int choice = random_.Below(11);
  if (choice < 8) {
    for (std::size_t i = out_.size(); i > 1; --i)
      std::swap(out_[i - 1], out_[static_cast<std::size_t>(random_.Below(static_cast<int>(i)))]);
  } else {
    // Sorted by insertion, the earlier first among equals.
    const double sign = choice < 10 ? -1 : 1;
    for (std::size_t i = 1; i < out_.size(); ++i) {
      const int point = out_[i];
      const double key = sign * Leg(0, point);
      std::size_t j = i;
      for (; j > 0 && sign * Leg(0, out_[j - 1]) > key; --j) out_[j] = out_[j - 1];
      out_[j] = point;
    }
  }
  for (const int point : out_) Insert(point, true);
  out_.clear();
}

double GroupSearch::Change() const {
  double change = 0;
  for (const auto& [t, before] : saved_)
    change += tours_[static_cast<std::size_t>(t)].Cost - before.Cost;
  return change;
}

void GroupSearch::Undo() {
  for (const auto& [t, before] : saved_) {
    tours_[static_cast<std::size_t>(t)] = before;
    for (int s = 0; s < before.Size; ++s)
      tour_of_[static_cast<std::size_t>(before.Stops[static_cast<std::size_t>(s)])] = t;
  }
}

void GroupSearch::Settle() {
  for (const auto& saved : saved_) touched_[static_cast<std::size_t>(saved.first)] = 0;
  saved_.clear();
}

double GroupSearch::Total() const {
  long double sum = 0;
  for (const Tour& tour : tours_) sum += tour.Cost;
  return static_cast<double>(sum);
}

SplitTours GroupSearch::Result(const std::vector<Tour>& tours) const {
  SplitTours result(tours.size());
  for (std::size_t t = 0; t < tours.size(); ++t)
    for (int s = 0; s < tours[t].Size; ++s)
      result[t].push_back(
          global_[static_cast<std::size_t>(tours[t].Stops[static_cast<std::size_t>(s)])]);
  return result;
}

SplitTours GroupSearch::Run(const SearchSpan& span) {
  double current = Total();
  std::vector<Tour> best = tours_;
  double best_total = current;
  const bool heated = span.StartHeat > 0 && span.EndHeat > 0;
  const double cooling = heated ? SearchLog(span.EndHeat / span.StartHeat) : 0;
  const long budget = std::max(0L, span.Budget);
  for (long accepted = 0; points_ > 0 && work_ < budget;) {
    const double heat = heated ? span.StartHeat * SearchExp(cooling * static_cast<double>(work_) /
                                                            static_cast<double>(budget))
                               : 0;
    Ruin();
    Recreate();
    const double change = Change();
    if (change < heat * random_.Exponential()) {
      current += change;
      // The total afresh now and then, so that rounding does not pile up.
      if (++accepted % 256 == 0) current = Total();
      if (current < best_total) best = tours_, best_total = current;
    } else {
      Undo();
    }
    Settle();
  }
  return Result(best);
}

}  // namespace

double SplitTravel(const BoardLegs& legs, const SplitTours& tours) {
  long double sum = 0;
  for (const auto& tour : tours) {
    int previous = 0;
    for (const int point : tour) sum += legs(previous, point), previous = point;
    sum += legs(previous, 0);
  }
  return static_cast<double>(sum);
}

SplitTours SearchSplit(const BoardLegs& legs, const NearParts& near, const SplitTours& start,
                       const SearchSpan& span) {
  GroupSearch search(legs, near, start, span.Seed);
  return search.Run(span);
}

}  // namespace pcb
