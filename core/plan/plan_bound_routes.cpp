// The route relaxation: memories of the nearest spots, labels layer by layer
// over the parts taken, a tree for the far steps, prices of parts and entries.
#include "plan/plan_bound_routes.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "model/job.hpp"
#include "plan/plan_bound_groups.hpp"
#include "plan/plan_bound_workers.hpp"

namespace pcb {

namespace {

using Units = std::int64_t;
constexpr Units Unreached = std::numeric_limits<Units>::max() / 4;
constexpr int Memory = NeighbourhoodSize;
constexpr int Labels = LabelsPerSpot;
// A spot's near sources: its memory's spots and the spots whose memory
// holds it, at most this many (the nearest); steps from the others count
// as far.
constexpr int MostSources = 3 * Memory;
// The places in a leaf of the tree.
constexpr int LeafSize = 8;
// The spots beyond the near sources that each far step looks at before the
// tree.
constexpr int NextSpots = 24;
// The threads of one bound at the most.
constexpr int MostWorkers = 8;
// The spots a thread takes at the least.
constexpr int SpotsPerWorker = 100;

using Mask = std::uint16_t;
static_assert(Memory <= 16);

struct Label {
  Units Cost = Unreached;
  Mask Memory = 0;        // bit b: the spot at place b of its spot's memory
  int From = -1;          // the label before it, spot * Labels + slot; -1 the base hole
  std::int8_t Taken = 0;  // the parts taken at its spot, after the label before
};

// A step from a near source into a spot: its leg, where the spot stands in
// the source's memory (-1: not there), and where each spot of the source's
// memory stands in the spot's (-1: not there).
struct NearStep {
  int Source = 0;
  Units Leg = 0;
  int Place = -1;
  std::array<std::int8_t, Memory> Into{};
  Mask Shared = 0;  // the source's memory places that are in the spot's
  Units Off = 0;    // what the groups' prices take off it
};

// A tree of the spots' places (a k-d tree over their coordinates in
// units): boxes whose least label and distance bound the far steps.
class PlaceTree {
 public:
  explicit PlaceTree(const BoundLegs& legs);

  // The least label of each spot of a layer into every box.
  void Update(int layer, const std::vector<Units>& least);
  // The least least[i] + Leg(i, k) - off(i) over the spots i not marked
  // with k, and that i, where `least` is the layer's last Update and off(i)
  // is never above `most`; `best` where none is less.  Adds the boxes and
  // spots looked at to `work`.
  template <class Off>
  std::pair<Units, int> Nearest(int layer, int k, const std::vector<int>& mark,
                                const std::vector<Units>& least, Units most, const Off& off,
                                std::pair<Units, int> best, std::vector<int>& stack,
                                long& work) const;

 private:
  struct Box {
    double X0, X1, Y0, Y1;
    int Low = -1, High = -1;  // children; -1 for a leaf
    int Begin = 0, End = 0;   // its spots in order_
  };
  int Build(int begin, int end, int depth);
  // Never above the leg from k to any spot in the box.
  Units Apart(const Box& box, int k) const;

  const BoundLegs& legs_;
  std::vector<int> order_;
  std::vector<Box> boxes_;
  std::vector<std::vector<Units>> least_;  // by layer and box
};

PlaceTree::PlaceTree(const BoundLegs& legs) : legs_(legs) {
  for (int p = 1; p < legs.Points(); ++p) order_.push_back(p);
  if (!order_.empty()) Build(0, static_cast<int>(order_.size()), 0);
}

int PlaceTree::Build(int begin, int end, int depth) {
  const int index = static_cast<int>(boxes_.size());
  boxes_.push_back({});
  Box box;
  box.Begin = begin, box.End = end;
  box.X0 = box.Y0 = std::numeric_limits<double>::infinity();
  box.X1 = box.Y1 = -box.X0;
  for (int s = begin; s < end; ++s) {
    const int p = order_[static_cast<std::size_t>(s)];
    box.X0 = std::min(box.X0, legs_.UnitsX(p)), box.X1 = std::max(box.X1, legs_.UnitsX(p));
    box.Y0 = std::min(box.Y0, legs_.UnitsY(p)), box.Y1 = std::max(box.Y1, legs_.UnitsY(p));
  }
  if (end - begin > LeafSize) {
    const bool by_x = box.X1 - box.X0 >= box.Y1 - box.Y0;
    const int middle = begin + (end - begin) / 2;
    std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                     [&](int a, int b) {
                       const double va = by_x ? legs_.UnitsX(a) : legs_.UnitsY(a);
                       const double vb = by_x ? legs_.UnitsX(b) : legs_.UnitsY(b);
                       return va < vb || (va == vb && a < b);
                     });
    box.Low = Build(begin, middle, depth + 1);
    box.High = Build(middle, end, depth + 1);
  }
  boxes_[static_cast<std::size_t>(index)] = box;
  return index;
}

void PlaceTree::Update(int layer, const std::vector<Units>& least) {
  if (least_.size() <= static_cast<std::size_t>(layer))
    least_.resize(static_cast<std::size_t>(layer) + 1);
  std::vector<Units>& boxes = least_[static_cast<std::size_t>(layer)];
  boxes.assign(boxes_.size(), Unreached);
  // Children come after their parents.
  for (std::size_t b = boxes_.size(); b-- > 0;) {
    const Box& box = boxes_[b];
    if (box.Low < 0) {
      Units m = Unreached;
      for (int s = box.Begin; s < box.End; ++s)
        m = std::min(m, least[static_cast<std::size_t>(order_[static_cast<std::size_t>(s)])]);
      boxes[b] = m;
    } else {
      boxes[b] = std::min(boxes[static_cast<std::size_t>(box.Low)],
                          boxes[static_cast<std::size_t>(box.High)]);
    }
  }
}

Units PlaceTree::Apart(const Box& box, int k) const {
  const double x = legs_.UnitsX(k), y = legs_.UnitsY(k);
  const double gap = std::max({box.X0 - x, x - box.X1, box.Y0 - y, y - box.Y1, 0.0});
  // The gap in units rounded at most one unit up by its subtraction.
  return std::max<Units>(0, static_cast<Units>(gap) - 1);
}

template <class Off>
std::pair<Units, int> PlaceTree::Nearest(int layer, int k, const std::vector<int>& mark,
                                         const std::vector<Units>& least, Units most,
                                         const Off& off, std::pair<Units, int> best,
                                         std::vector<int>& stack, long& work) const {
  if (boxes_.empty()) return best;
  const std::vector<Units>& boxes = least_[static_cast<std::size_t>(layer)];
  stack.clear();
  stack.push_back(0);
  while (!stack.empty()) {
    const Box& box = boxes_[static_cast<std::size_t>(stack.back())];
    const Units bound = boxes[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    ++work;
    if (bound >= Unreached || bound + Apart(box, k) - most >= best.first) continue;
    if (box.Low < 0) {
      for (int s = box.Begin; s < box.End; ++s) {
        const int i = order_[static_cast<std::size_t>(s)];
        // A spot with no label of the layer is no step, discounted or not.
        if (mark[static_cast<std::size_t>(i)] == k ||
            least[static_cast<std::size_t>(i)] >= Unreached)
          continue;
        const Units value = least[static_cast<std::size_t>(i)] + legs_.Leg(i, k) - off(i);
        if (value < best.first || (value == best.first && i < best.second)) best = {value, i};
      }
      work += box.End - box.Begin;
      continue;
    }
    // The nearer box last, so that it is looked at first.
    const Box& low = boxes_[static_cast<std::size_t>(box.Low)];
    const Box& high = boxes_[static_cast<std::size_t>(box.High)];
    const bool low_first = boxes[static_cast<std::size_t>(box.Low)] + Apart(low, k) <=
                           boxes[static_cast<std::size_t>(box.High)] + Apart(high, k);
    stack.push_back(low_first ? box.High : box.Low);
    stack.push_back(low_first ? box.Low : box.High);
  }
  return best;
}

// The relaxation of one board: memories, near steps, the tree, and the
// labels of each layer (parts taken so far).
class Relaxation {
 public:
  Relaxation(const BoundLegs& legs, int tours, int capacity);

  // The bound for these prices (by spot: each part's of it; 0 unused) and
  // prices of the groups' entries (each >= 0), each spot's parts taken by
  // the best walks chosen and each group's entries by them.  Adds the work
  // spent.
  Units Value(const std::vector<Units>& prices, const std::vector<Units>& entry_prices,
              std::vector<int>& taken, std::vector<int>& entries, long& work);

  int Spots() const { return spots_; }
  const SpotGroups& Groups() const { return groups_; }

 private:
  void FindMemories();
  void FindNearSteps();
  int PlaceIn(int owner, int spot) const;
  void FindFarSteps();
  // What the entry prices take off a step from point i (0: the base hole)
  // into spot k: the prices of the groups that hold k and not i.
  Units Off(int i, int k) const {
    Units off = 0;
    for (const int g : groups_.Of(k)) {
      if (g < 0 || groups_.Holds(g, i)) break;
      off += (*entry_prices_)[static_cast<std::size_t>(g)];
    }
    return off;
  }
  void PriceEntries(const std::vector<Units>& entry_prices);
  // What each share of a layer works with.
  struct alignas(64) Scratch {
    std::vector<Label> Candidates;
    std::vector<int> Mark;  // the spots marked with k: k and its near sources
    std::vector<int> Stack;
    long Work = 0;
  };
  void NextLayer(int q, const std::vector<Units>& prices);
  void LayerInto(int q, int k, const std::vector<Units>& prices, Scratch& scratch);
  // The least far step into k after layer `before`: the least label of a
  // spot that is not a near source of k plus its leg to k, and that spot.
  std::pair<Units, int> FarStep(int before, int k, Scratch& scratch);
  // The candidates into spot k of layer q that take c of its parts there,
  // after labels of layer q - c (or from the base hole).
  void Candidates(int q, int k, int c, Units price, Scratch& scratch);
  // The labels into spot k of layer q from the candidates: the ones that no
  // other stands for, the last merged past Labels.
  void Keep(int q, int k, std::vector<Label>& candidates);
  // The least total reduced cost of `tours` walks of 1..capacity parts, n in all:
  // how many walks of each number of parts.
  std::vector<int> BestLoads(const std::vector<Units>& walk_cost) const;

  Label& At(int q, int k, int slot) {
    return layers_[static_cast<std::size_t>(q)][static_cast<std::size_t>(k * Labels + slot)];
  }

  const BoundLegs& legs_;
  int spots_;
  int parts_ = 0;
  int tours_;
  int capacity_;
  int layers_count_;
  // For each spot its memory: itself, then its nearest spots.
  std::vector<std::array<int, Memory>> memory_;
  std::vector<int> memory_size_;
  std::vector<std::vector<NearStep>> near_;
  // For each spot the nearest spots after its near sources, the nearest
  // first, with their legs.
  std::vector<std::vector<std::pair<Units, int>>> next_;
  // The least label of each layer.
  std::vector<Units> layer_least_;

  PlaceTree tree_;
  SpotGroups groups_;
  const std::vector<Units>* entry_prices_ = nullptr;
  // For each spot what the entry prices take off a step into it from the
  // base hole: the most they take off any step into it.
  std::vector<Units> most_off_;
  // layers_[q]: for each spot Labels labels of walks that have taken q
  // parts and stand there, the least first; counts_[q][spot] of them used;
  // least_[q][spot] the least cost.
  std::vector<std::vector<Label>> layers_;
  std::vector<std::vector<int>> counts_;
  std::vector<std::vector<Units>> least_;
  BoundWorkers workers_;
  std::vector<Scratch> scratch_;
};

Relaxation::Relaxation(const BoundLegs& legs, int tours, int capacity)
    : legs_(legs),
      spots_(legs.Points() - 1),
      tours_(tours),
      capacity_(capacity),
      memory_(static_cast<std::size_t>(spots_) + 1),
      memory_size_(static_cast<std::size_t>(spots_) + 1, 0),
      near_(static_cast<std::size_t>(spots_) + 1),
      tree_(legs),
      groups_(legs, capacity, tours),
      most_off_(static_cast<std::size_t>(spots_) + 1, 0),
      workers_(std::clamp(std::min(static_cast<int>(std::thread::hardware_concurrency()),
                                   (legs.Points() - 1) / SpotsPerWorker),
                          1, MostWorkers)),
      scratch_(static_cast<std::size_t>(workers_.Shares())) {
  for (Scratch& scratch : scratch_) scratch.Mark.assign(static_cast<std::size_t>(spots_) + 1, 0);
  for (int s = 1; s <= spots_; ++s) parts_ += legs.Parts(s);
  layers_count_ = std::min(capacity_, parts_);
  const auto layers = static_cast<std::size_t>(layers_count_) + 1;
  layers_.assign(layers, std::vector<Label>(static_cast<std::size_t>(spots_ + 1) * Labels));
  counts_.assign(layers, std::vector<int>(static_cast<std::size_t>(spots_) + 1, 0));
  least_.assign(layers, std::vector<Units>(static_cast<std::size_t>(spots_) + 1, Unreached));
  layer_least_.assign(layers, Unreached);

  FindMemories();
  FindNearSteps();
  FindFarSteps();
}

void Relaxation::FindFarSteps() {
  next_.resize(static_cast<std::size_t>(spots_) + 1);
  std::vector<std::pair<Units, int>> others;
  std::vector<int>& mark = scratch_[0].Mark;
  for (int k = 1; k <= spots_; ++k) {
    mark[static_cast<std::size_t>(k)] = k;
    for (const NearStep& step : near_[static_cast<std::size_t>(k)])
      mark[static_cast<std::size_t>(step.Source)] = k;
    others.clear();
    for (int i = 1; i <= spots_; ++i)
      if (mark[static_cast<std::size_t>(i)] != k) others.emplace_back(legs_.Leg(i, k), i);
    const auto kept = std::min<std::ptrdiff_t>(NextSpots, std::ssize(others));
    std::partial_sort(others.begin(), others.begin() + kept, others.end());
    next_[static_cast<std::size_t>(k)].assign(others.begin(), others.begin() + kept);
  }
  std::fill(mark.begin(), mark.end(), 0);
}

std::pair<Units, int> Relaxation::FarStep(int before, int k, Scratch& scratch) {
  const auto& least = least_[static_cast<std::size_t>(before)];
  std::pair<Units, int> best{Unreached, -1};
  const auto& next = next_[static_cast<std::size_t>(k)];
  const Units most = most_off_[static_cast<std::size_t>(k)];
  const auto off = [&](int i) { return most == 0 ? 0 : Off(i, k); };
  for (const auto& [leg, i] : next) {
    if (least[static_cast<std::size_t>(i)] >= Unreached) continue;
    const Units value = least[static_cast<std::size_t>(i)] + leg - off(i);
    if (value < best.first) best = {value, i};
  }
  scratch.Work += std::ssize(next);
  // The spots beyond the list lie no nearer than its last, none has a label
  // below the layer's least, and none a step priced off more than the most;
  // else the tree finds any better.
  if (next.empty() ||
      std::ssize(next) == spots_ - 1 - std::ssize(near_[static_cast<std::size_t>(k)]) ||
      layer_least_[static_cast<std::size_t>(before)] + next.back().first - most >= best.first)
    return best;
  return tree_.Nearest(before, k, scratch.Mark, least, most, off, best, scratch.Stack,
                       scratch.Work);
}

void Relaxation::FindMemories() {
  std::vector<std::pair<Units, int>> others;
  for (int k = 1; k <= spots_; ++k) {
    others.clear();
    for (int i = 1; i <= spots_; ++i)
      if (i != k) others.emplace_back(legs_.Leg(k, i), i);
    const auto kept = std::min<std::ptrdiff_t>(Memory - 1, std::ssize(others));
    std::partial_sort(others.begin(), others.begin() + kept, others.end());
    auto& memory = memory_[static_cast<std::size_t>(k)];
    memory[0] = k;
    for (std::ptrdiff_t s = 0; s < kept; ++s)
      memory[static_cast<std::size_t>(s) + 1] = others[static_cast<std::size_t>(s)].second;
    memory_size_[static_cast<std::size_t>(k)] = static_cast<int>(kept) + 1;
  }
}

int Relaxation::PlaceIn(int owner, int spot) const {
  const auto& memory = memory_[static_cast<std::size_t>(owner)];
  for (int s = 0; s < memory_size_[static_cast<std::size_t>(owner)]; ++s)
    if (memory[static_cast<std::size_t>(s)] == spot) return s;
  return -1;
}

void Relaxation::FindNearSteps() {
  // Sources of k: its memory's spots and the spots whose memory holds k.
  std::vector<std::vector<int>> sources(static_cast<std::size_t>(spots_) + 1);
  for (int i = 1; i <= spots_; ++i)
    for (int s = 1; s < memory_size_[static_cast<std::size_t>(i)]; ++s) {
      const int k = memory_[static_cast<std::size_t>(i)][static_cast<std::size_t>(s)];
      sources[static_cast<std::size_t>(k)].push_back(i);
      sources[static_cast<std::size_t>(i)].push_back(k);
    }
  for (int k = 1; k <= spots_; ++k) {
    auto& list = sources[static_cast<std::size_t>(k)];
    std::sort(list.begin(), list.end(), [&](int a, int b) {
      const Units la = legs_.Leg(a, k), lb = legs_.Leg(b, k);
      return la < lb || (la == lb && a < b);
    });
    list.erase(std::unique(list.begin(), list.end()), list.end());
    if (list.size() > static_cast<std::size_t>(MostSources))
      list.resize(static_cast<std::size_t>(MostSources));
    for (const int i : list) {
      NearStep step;
      step.Source = i;
      step.Leg = legs_.Leg(i, k);
      step.Place = PlaceIn(i, k);
      for (int s = 0; s < Memory; ++s) {
        const int spot = s < memory_size_[static_cast<std::size_t>(i)]
                             ? memory_[static_cast<std::size_t>(i)][static_cast<std::size_t>(s)]
                             : -1;
        const int into = spot < 0 ? -1 : PlaceIn(k, spot);
        step.Into[static_cast<std::size_t>(s)] = static_cast<std::int8_t>(into);
        if (into >= 0) step.Shared |= static_cast<Mask>(1u << s);
      }
      near_[static_cast<std::size_t>(k)].push_back(step);
    }
  }
}

void Relaxation::Keep(int q, int k, std::vector<Label>& candidates) {
  std::sort(candidates.begin(), candidates.end(), [](const Label& a, const Label& b) {
    return a.Cost < b.Cost ||
           (a.Cost == b.Cost && (a.Memory < b.Memory ||
                                 (a.Memory == b.Memory &&
                                  (a.Taken < b.Taken || (a.Taken == b.Taken && a.From < b.From)))));
  });
  int kept = 0;
  for (const Label& label : candidates) {
    bool covered = false;
    for (int s = 0; s < kept && !covered; ++s) covered = (At(q, k, s).Memory & ~label.Memory) == 0;
    if (covered) continue;
    if (kept < Labels) {
      At(q, k, kept++) = label;
    } else {
      At(q, k, Labels - 1).Memory &= label.Memory;
    }
  }
  if (kept == 0) At(q, k, 0) = Label{};
  counts_[static_cast<std::size_t>(q)][static_cast<std::size_t>(k)] = kept;
  least_[static_cast<std::size_t>(q)][static_cast<std::size_t>(k)] = At(q, k, 0).Cost;
}

void Relaxation::Candidates(int q, int k, int c, Units price, Scratch& scratch) {
  std::vector<Label>& candidates = scratch.Candidates;
  const Units taken = static_cast<Units>(c) * price;
  if (c == q) {
    candidates.push_back({legs_.Leg(0, k) - most_off_[static_cast<std::size_t>(k)] - taken, 1, -1,
                          static_cast<std::int8_t>(c)});
    return;
  }
  const int before = q - c;
  const auto& steps = near_[static_cast<std::size_t>(k)];
  const auto [far, from] = FarStep(before, k, scratch);
  if (from > 0) candidates.push_back({far - taken, 1, from * Labels, static_cast<std::int8_t>(c)});
  // The far label (k alone in memory) stands for every label of no less
  // cost.
  for (const NearStep& step : steps) {
    const int count =
        counts_[static_cast<std::size_t>(before)][static_cast<std::size_t>(step.Source)];
    for (int s = 0; s < count; ++s) {
      const Label& label = At(before, step.Source, s);
      if (label.Cost + step.Leg - step.Off >= far) break;
      if (step.Place >= 0 && (label.Memory >> step.Place & 1)) continue;
      Mask memory = 1;
      for (Mask bits = label.Memory & step.Shared; bits; bits &= bits - 1)
        memory |=
            static_cast<Mask>(1u << step.Into[static_cast<std::size_t>(std::countr_zero(bits))]);
      candidates.push_back({label.Cost + step.Leg - step.Off - taken, memory,
                            step.Source * Labels + s, static_cast<std::int8_t>(c)});
    }
    scratch.Work += count;
  }
}

void Relaxation::LayerInto(int q, int k, const std::vector<Units>& prices, Scratch& scratch) {
  scratch.Candidates.clear();
  scratch.Mark[static_cast<std::size_t>(k)] = k;
  for (const NearStep& step : near_[static_cast<std::size_t>(k)])
    scratch.Mark[static_cast<std::size_t>(step.Source)] = k;
  const int most = std::min(q, legs_.Parts(k));
  for (int c = 1; c <= most; ++c) Candidates(q, k, c, prices[static_cast<std::size_t>(k)], scratch);
  Keep(q, k, scratch.Candidates);
}

void Relaxation::NextLayer(int q, const std::vector<Units>& prices) {
  if (q > 1) {
    tree_.Update(q - 1, least_[static_cast<std::size_t>(q - 1)]);
    const auto& least = least_[static_cast<std::size_t>(q - 1)];
    layer_least_[static_cast<std::size_t>(q - 1)] =
        *std::min_element(least.begin() + 1, least.end());
  }
  // Each share its own run of spots.
  const int shares = workers_.Shares();
  workers_.Run([&](int share) {
    Scratch& scratch = scratch_[static_cast<std::size_t>(share)];
    const int first = 1 + static_cast<int>(static_cast<long>(spots_) * share / shares);
    const int last = static_cast<int>(static_cast<long>(spots_) * (share + 1) / shares);
    for (int k = first; k <= last; ++k) LayerInto(q, k, prices, scratch);
  });
}

std::vector<int> Relaxation::BestLoads(const std::vector<Units>& walk_cost) const {
  // Each walk short of a full job by some parts, the shortfalls adding up
  // to capacity * tours - n (less than the capacity).
  const int short_by = capacity_ * tours_ - parts_;
  std::vector<std::vector<Units>> least(
      static_cast<std::size_t>(tours_) + 1,
      std::vector<Units>(static_cast<std::size_t>(short_by) + 1, Unreached));
  std::vector<std::vector<int>> choice(least.size(), std::vector<int>(least[0].size(), 0));
  least[0][0] = 0;
  for (int r = 1; r <= tours_; ++r)
    for (int t = 0; t <= short_by; ++t)
      for (int d = 0; d <= t && d < capacity_; ++d) {
        const Units before =
            least[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(t - d)];
        const Units walk = walk_cost[static_cast<std::size_t>(capacity_ - d)];
        if (before >= Unreached || walk >= Unreached) continue;
        if (before + walk < least[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)]) {
          least[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)] = before + walk;
          choice[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)] = d;
        }
      }
  std::vector<int> walks(static_cast<std::size_t>(capacity_) + 1, 0);
  for (int r = tours_, t = short_by; r > 0; --r) {
    const int d = choice[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)];
    ++walks[static_cast<std::size_t>(capacity_ - d)];
    t -= d;
  }
  return walks;
}

void Relaxation::PriceEntries(const std::vector<Units>& entry_prices) {
  entry_prices_ = &entry_prices;
  for (int k = 1; k <= spots_; ++k) {
    most_off_[static_cast<std::size_t>(k)] = Off(0, k);
    for (NearStep& step : near_[static_cast<std::size_t>(k)]) step.Off = Off(step.Source, k);
  }
}

Units Relaxation::Value(const std::vector<Units>& prices, const std::vector<Units>& entry_prices,
                        std::vector<int>& taken, std::vector<int>& entries, long& work) {
  PriceEntries(entry_prices);
  for (int q = 1; q <= layers_count_; ++q) NextLayer(q, prices);
  for (Scratch& scratch : scratch_) work += scratch.Work, scratch.Work = 0;
  // The least walk of each number of parts, and where it ends.
  std::vector<Units> walk_cost(static_cast<std::size_t>(capacity_) + 1, Unreached);
  std::vector<int> walk_end(walk_cost.size(), -1);
  for (int q = 1; q <= layers_count_; ++q)
    for (int k = 1; k <= spots_; ++k) {
      const Units least = least_[static_cast<std::size_t>(q)][static_cast<std::size_t>(k)];
      if (least < Unreached && least + legs_.Leg(k, 0) < walk_cost[static_cast<std::size_t>(q)])
        walk_cost[static_cast<std::size_t>(q)] = least + legs_.Leg(k, 0),
        walk_end[static_cast<std::size_t>(q)] = k;
    }
  const std::vector<int> walks = BestLoads(walk_cost);
  Units value = 0;
  for (int k = 1; k <= spots_; ++k) value += legs_.Parts(k) * prices[static_cast<std::size_t>(k)];
  for (int g = 0; g < groups_.Groups(); ++g)
    value += groups_.Needed(g) * entry_prices[static_cast<std::size_t>(g)];
  std::fill(taken.begin(), taken.end(), 0);
  std::fill(entries.begin(), entries.end(), 0);
  for (int q = 1; q <= layers_count_; ++q) {
    const int times = walks[static_cast<std::size_t>(q)];
    if (times == 0) continue;
    value += times * walk_cost[static_cast<std::size_t>(q)];
    int label = walk_end[static_cast<std::size_t>(q)] * Labels;
    for (int layer = q; layer >= 1 && label >= 0;) {
      const Label& at = layers_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(label)];
      const int spot = label / Labels, from = at.From < 0 ? 0 : at.From / Labels;
      taken[static_cast<std::size_t>(spot)] += times * at.Taken;
      for (const int g : groups_.Of(spot)) {
        if (g < 0 || groups_.Holds(g, from)) break;
        entries[static_cast<std::size_t>(g)] += times;
      }
      layer -= at.Taken;
      label = at.From;
    }
  }
  return value;
}

// The prices to start from: a twentieth of the way out and back to the
// spot, and half its legs to its two nearest spots.
std::vector<double> FirstPrices(const BoundLegs& legs, int capacity) {
  const int spots = legs.Points() - 1;
  std::vector<double> prices(static_cast<std::size_t>(spots) + 1, 0);
  for (int k = 1; k <= spots; ++k) {
    Units first = Unreached, second = Unreached;
    for (int i = 1; i <= spots; ++i) {
      if (i == k) continue;
      const Units leg = legs.Leg(i, k);
      if (leg < first) {
        second = first, first = leg;
      } else if (leg < second) {
        second = leg;
      }
    }
    if (legs.Parts(k) > 1) second = first, first = 0;
    if (first >= Unreached) first = 0;
    if (second >= Unreached) second = first;
    prices[static_cast<std::size_t>(k)] =
        2.0 * static_cast<double>(legs.Leg(0, k)) / capacity +
        0.5 * (static_cast<double>(first) + static_cast<double>(second)) / legs.Parts(k);
  }
  return prices;
}

// The known split's legs in units.
Units KnownTravel(const BoundLegs& legs, const std::vector<std::vector<int>>& known) {
  Units total = 0;
  for (const std::vector<int>& job : known) {
    int previous = 0;
    for (const int spot : job) total += legs.Leg(previous, spot), previous = spot;
    total += legs.Leg(previous, 0);
  }
  return total;
}

// How the prices move: each step along the blend of the subgradient with
// the steps before, the entries' part of it (in parts of a job) scaled up,
// and the step halved after so many in a row without a better bound.
struct Steps {
  double Blend = 1;
  double EntryScale = 1;
  int Patience = 10;
};

// Without groups the plain subgradient; with them its entries are all of the
// K walks or none, so the steps are smoothed and halved less often.
Steps StepsFor(const SpotGroups& groups) {
  if (groups.Groups() == 0) return {};
  return {0.7, 5, 20};
}

// The entry prices to start from: each group that is the smallest of some
// spot at its least leg in from outside it (from the base hole or a spot
// apart), and the prices of those spots less a job's share of it, so that a
// full job into the group costs as before.
std::vector<double> FirstEntryPrices(const BoundLegs& legs, const SpotGroups& groups, int capacity,
                                     std::vector<double>& prices) {
  const int spots = legs.Points() - 1;
  std::vector<double> entry_prices(static_cast<std::size_t>(groups.Groups()), 0);
  std::vector<Units> into(entry_prices.size(), Unreached);
  std::vector<char> smallest(entry_prices.size(), 0);
  for (int k = 1; k <= spots; ++k)
    if (groups.Of(k)[0] >= 0) smallest[static_cast<std::size_t>(groups.Of(k)[0])] = 1;
  for (int k = 1; k <= spots; ++k)
    for (const int g : groups.Of(k)) {
      if (g < 0) break;
      if (!smallest[static_cast<std::size_t>(g)]) continue;
      Units& least = into[static_cast<std::size_t>(g)];
      for (int i = 0; i <= spots; ++i)
        if (!groups.Holds(g, i)) least = std::min(least, legs.Leg(i, k));
    }
  for (int k = 1; k <= spots; ++k) {
    const int g = groups.Of(k)[0];
    if (g < 0) continue;
    const double in = static_cast<double>(into[static_cast<std::size_t>(g)]);
    entry_prices[static_cast<std::size_t>(g)] = in;
    prices[static_cast<std::size_t>(k)] -= in / capacity;
  }
  return entry_prices;
}

}  // namespace

std::int64_t RouteRelaxationBound(const BoundLegs& legs, int tours, int capacity,
                                  std::int64_t least, const std::vector<std::vector<int>>& known,
                                  long work) {
  Relaxation relaxation(legs, tours, capacity);
  const int spots = relaxation.Spots();
  const SpotGroups& groups = relaxation.Groups();
  const auto group_count = static_cast<std::size_t>(groups.Groups());
  std::vector<double> prices = FirstPrices(legs, capacity);
  std::vector<double> entry_prices = FirstEntryPrices(legs, groups, capacity, prices);
  const Steps steps = StepsFor(groups);
  const Units above = KnownTravel(legs, known);
  std::vector<Units> whole(prices.size(), 0), entry_whole(group_count, 0);
  std::vector<int> taken(prices.size(), 0), entries(group_count, 0);
  // The subgradient (by spot, then by group) and the steps' direction.
  std::vector<double> gradient(prices.size() + group_count, 0), direction(gradient.size(), 0);
  Units best = least;
  double factor = 1;
  int since_better = 0;
  long spent = 0;
  // Prices are held within this many units of 0, so that no sum overflows.
  const double hold = std::ldexp(1.0, 47);
  while (spent < work && factor > 1e-4) {
    for (std::size_t p = 1; p < prices.size(); ++p)
      whole[p] = static_cast<Units>(std::llround(std::clamp(prices[p], -hold, hold)));
    for (std::size_t g = 0; g < group_count; ++g)
      entry_whole[g] = static_cast<Units>(std::llround(std::clamp(entry_prices[g], 0.0, hold)));
    const Units value = relaxation.Value(whole, entry_whole, taken, entries, spent);
    if (value > best) {
      best = value;
      since_better = 0;
    } else if (++since_better == steps.Patience) {
      factor /= 2;
      since_better = 0;
    }
    // The parts of each spot that the best walks miss, and the entries by
    // which they fall short of each group's jobs (a group's price at 0
    // moves only up).
    for (int p = 1; p <= spots; ++p)
      gradient[static_cast<std::size_t>(p)] = legs.Parts(p) - taken[static_cast<std::size_t>(p)];
    for (std::size_t g = 0; g < group_count; ++g) {
      const double short_of = groups.Needed(static_cast<int>(g)) - entries[g];
      gradient[prices.size() + g] =
          entry_prices[g] > 0 || short_of > 0 ? steps.EntryScale * short_of : 0;
    }
    double raw = 0, norm = 0;
    for (std::size_t d = 1; d < gradient.size(); ++d) {
      raw += gradient[d] * gradient[d];
      direction[d] = steps.Blend * gradient[d] + (1 - steps.Blend) * direction[d];
      norm += direction[d] * direction[d];
    }
    if (raw == 0 || norm == 0 || value >= above) break;
    const double step = factor * static_cast<double>(above - value) / norm;
    for (int p = 1; p <= spots; ++p)
      prices[static_cast<std::size_t>(p)] += step * direction[static_cast<std::size_t>(p)];
    for (std::size_t g = 0; g < group_count; ++g)
      entry_prices[g] =
          std::max(0.0, entry_prices[g] + step * steps.EntryScale * direction[prices.size() + g]);
  }
  return best;
}

}  // namespace pcb
