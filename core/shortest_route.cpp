// The shortest route: the spot programme for elements on few spots, the
// depth-first search for most jobs, the completion table and the walk along
// it for the rest, an exact programme where the table cannot decide.
#include "shortest_route.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "program_listing.hpp"
#include "route_bound.hpp"
#include "route_programme.hpp"
#include "route_search.hpp"
#include "route_spots.hpp"

namespace pcb {

namespace {

using Mask = std::uint32_t;

// Places up to this many have a table faster to make than most searches.
constexpr int SmallTable = 15;
// The search may spend a unit of work (a bound, some 100 ns) per this many
// entries of the table (a few ns each to make): some 5 to 10 ms at 20
// places, a fraction of the table's time.
constexpr std::int64_t TableEntriesPerWork = 128;
// A spot programme (some 15 ns a step) of up to this many steps is faster
// than most searches, and one of up to a part of this many of a table's
// entries (some 3 ns each) faster than the table: it is taken at once.
constexpr std::int64_t SmallSpotProgramme = std::int64_t{1} << 15;
constexpr std::int64_t TableEntriesPerSpotStep = 8;
// The most states of a spot programme (a long double each, 32 MiB), and
// how many times fewer steps than the programme over elements (some
// 3 * count^2 * 2^count) it must take to be taken instead.
constexpr std::int64_t MostSpotStates = std::int64_t{1} << 21;
constexpr std::int64_t SpotAdvantage = 4;

Mask Bit(int element) { return Mask{1} << (element - 1); }

LegTable LegsOf(const PlacementJob& job) {
  LegTable legs{};
  for (int i = 0; i <= job.Count(); ++i)
    for (int j = 0; j <= job.Count(); ++j)
      legs[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = LegLength(
          job.Elements[static_cast<std::size_t>(i)], job.Elements[static_cast<std::size_t>(j)]);
  return legs;
}

// Whether leg(a, c) <= leg(a, b) + leg(b, c) for every three points, in real
// numbers: the sum is rounded, and its rounding error (Knuth's two-sum) decides
// a tie with it.
bool MeetsTriangleInequality(const LegTable& legs, int count) {
  for (int b = 0; b <= count; ++b) {
    for (int a = 0; a <= count; ++a) {
      for (int c = 0; c <= count; ++c) {
        const long double x = legs[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
        const long double y = legs[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)];
        const long double direct = legs[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)];
        const long double sum = x + y;
        const long double y_part = sum - x;
        const long double error = (x - (sum - y_part)) + (y - y_part);
        if (direct > sum || (direct == sum && error < 0)) return false;
      }
    }
  }
  return true;
}

// The distinct places of a job's elements: elements at no distance from each
// other share a place, and those at no distance from the base hole have its
// place, 0.  When the legs meet the triangle inequality, a route through
// places costs the same whichever of a place's elements it names, and no
// order of elements is shorter than the best order of their places: every
// return to a place can be cut out.  Otherwise every element is a place.
struct Places {
  int Count = 0;                           // places 1..Count
  std::array<int, RoutePoints> Of{};       // the place of each point
  std::array<Mask, RoutePoints> Members{};  // the elements of each place
  LegTable Legs{};                         // between places, 0 the base hole's

  Places(const LegTable& legs, int count) {
    const bool merge = MeetsTriangleInequality(legs, count);
    std::array<int, RoutePoints> point{};  // a point of each place
    for (int e = 1; e <= count; ++e) {
      int place = -1;
      for (int p = 0; merge && p <= Count && place < 0; ++p)
        if (legs[static_cast<std::size_t>(point[static_cast<std::size_t>(p)])][static_cast<std::size_t>(e)] == 0)
          place = p;
      if (place < 0) point[static_cast<std::size_t>(place = ++Count)] = e;
      Of[static_cast<std::size_t>(e)] = place;
      Members[static_cast<std::size_t>(place)] |= Bit(e);
    }
    for (int p = 0; p <= Count; ++p)
      for (int q = 0; q <= Count; ++q)
        Legs[static_cast<std::size_t>(p)][static_cast<std::size_t>(q)] =
            legs[static_cast<std::size_t>(point[static_cast<std::size_t>(p)])]
                [static_cast<std::size_t>(point[static_cast<std::size_t>(q)])];
  }

  // The places of the elements of `left` but `at` and the base hole's.
  Mask Left(Mask left, int at) const {
    Mask places = 0;
    for (int p = 1; p <= Count; ++p)
      if (p != at && (Members[static_cast<std::size_t>(p)] & left)) places |= Bit(p);
    return places;
  }
};

// The lowest element number at every position from which some order of
// least travel goes on, decided by the completion table.  With an exact
// table the least travel after a beginning is the travel of the sum so far
// and the table's rest.  Otherwise the table gives a lower bound, and the
// walk along the table an order that reaches a travel: a beginning is left
// when its bound is above the least travel, taken when its walk reaches it;
// when neither, a search along the table's bounds decides, within a budget
// of work (and the table cannot decide past it).
class TableWalk {
 public:
  TableWalk(const PlacementJob& job, const LegTable& legs, const Places& places)
      : count_(job.Count()),
        legs_(legs),
        places_(places),
        units_(ToUnits(places.Legs, places.Count, count_ + 1)),
        table_(units_, places.Count),
        work_(SearchWork(places.Count)) {}

  std::optional<RouteOrder> Plan() {
    Mask left = count_ == 0 ? 0 : static_cast<Mask>((Mask{1} << count_) - 1);
    // The least travel: over the beginnings of one element, the least bound
    // and the least travel reached must agree; otherwise the search finds it.
    double lowest = std::numeric_limits<double>::infinity();
    int reaching = 0;
    best_travel_ = lowest;
    for (int e = 1; e <= count_; ++e) {
      const double bound = BoundOf(0, 0, left, e);
      lowest = std::min(lowest, bound);
      const double reached = table_.Exact() ? bound : Reached(0, 0, left, e);
      if (reached < best_travel_) best_travel_ = reached, reaching = e;
    }
    if (lowest != best_travel_) {
      Reached(0, 0, left, reaching, &best_);
      have_best_ = true;
      if (!Search(0, 0, 0, left)) return std::nullopt;
      return best_;
    }
    // Then position by position.
    long double sum = 0;
    int current = 0;
    for (int k = 1; k <= count_; ++k) {
      int chosen = 0;
      for (Mask rest = left; rest != 0 && chosen == 0; rest &= rest - 1) {
        const int e = std::countr_zero(rest) + 1;
        if (BoundOf(current, sum, left, e) > best_travel_) continue;
        if (table_.Exact() || Reached(current, sum, left, e) == best_travel_) {
          chosen = e;
          continue;
        }
        // The first order after this beginning that reaches the least
        // travel, if any: the lowest of all then.
        order_[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(e);
        first_only_ = true;
        if (!Search(k, e, sum + Leg(current, e), left & ~Bit(e))) return std::nullopt;
        if (have_best_) return best_;
      }
      if (chosen == 0) return std::nullopt;  // cannot be: one goes on
      order_[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(chosen);
      sum += Leg(current, chosen);
      current = chosen;
      left &= ~Bit(chosen);
    }
    return order_;
  }

 private:
  // Nodes the search may visit (some 100 ns each): about a tenth of the
  // time the table took.
  static std::int64_t SearchWork(int places) {
    return 4096 + ((static_cast<std::int64_t>(places) << places) >> 8);
  }

  long double Leg(int i, int j) const { return legs_[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]; }

  // A lower bound on the travel of the orders that go on from `current`
  // (the sum so far `sum`) to `e` and then through the rest of `left`; their
  // least travel itself with an exact table.  When the sums of legs are
  // exact, so is the sum so far and its addition to the rest; otherwise the
  // bound allows for what rounding can take off each addition to come.
  double BoundOf(int current, long double sum, Mask left, int e) const {
    left &= ~Bit(e);
    const int at = places_.Of[static_cast<std::size_t>(e)];
    const long double bound = sum + Leg(current, e) + table_.Rest(at, places_.Left(left, at));
    if (units_.LegsExact && units_.SumsExact) return TravelValue(bound);
    const long double unit = std::nextafter(2 * bound, std::numeric_limits<long double>::infinity()) - 2 * bound;
    return TravelValue(std::max(0.0L, bound - (std::popcount(left) + 4) * unit));
  }

  // The travel of one of those orders: on from e to the rest of its place,
  // then along the table's first places, last to the elements at the base
  // hole's place; written into `order` from position 1 when asked (for a
  // beginning of one element).
  double Reached(int current, long double sum, Mask left, int e, RouteOrder* order = nullptr) const {
    left &= ~Bit(e);
    sum += Leg(current, e);
    int previous = e;
    std::size_t k = 1;
    if (order) (*order)[k++] = static_cast<std::int16_t>(e);
    const auto visit = [&](Mask elements) {
      for (Mask rest = elements & left; rest != 0; rest &= rest - 1) {
        const int x = std::countr_zero(rest) + 1;
        sum += Leg(previous, x);
        previous = x;
        if (order) (*order)[k++] = static_cast<std::int16_t>(x);
      }
      left &= ~elements;
    };
    int at = places_.Of[static_cast<std::size_t>(e)];
    visit(places_.Members[static_cast<std::size_t>(at)]);
    for (Mask set = places_.Left(left, at); set != 0;) {
      at = table_.Next(at, set);
      set &= ~Bit(at);
      visit(places_.Members[static_cast<std::size_t>(at)]);
    }
    visit(places_.Members[0]);
    return TravelValue(sum + Leg(previous, 0));
  }

  // Whether positions 1..k of a come after those of b.
  static bool After(const RouteOrder& a, const RouteOrder& b, int k) {
    return std::lexicographical_compare(b.begin() + 1, b.begin() + k + 1, a.begin() + 1, a.begin() + k + 1);
  }

  // The depth-first search below positions 1..k of order_ (at `current`,
  // sum so far `sum`, `left` to visit), in lexicographic sequence: a branch
  // is cut off when its bound is above the best travel, or equal to it and
  // its beginning after the best order's; with first_only_, at the first
  // order found.  False when out of work.
  bool Search(int k, int current, long double sum, Mask left) {
    if (--work_ < 0) return false;
    if (left == 0) {
      const double travel = TravelValue(sum + Leg(current, 0));
      if (travel < best_travel_ || (travel == best_travel_ && (!have_best_ || After(best_, order_, count_))))
        best_ = order_, best_travel_ = travel, have_best_ = true;
      return true;
    }
    for (Mask rest = left; rest != 0 && !(first_only_ && have_best_); rest &= rest - 1) {
      const int e = std::countr_zero(rest) + 1;
      const double bound = BoundOf(current, sum, left, e);
      if (bound > best_travel_) continue;
      order_[static_cast<std::size_t>(k + 1)] = static_cast<std::int16_t>(e);
      if (bound == best_travel_ && have_best_ && After(order_, best_, k + 1)) continue;
      if (!Search(k + 1, e, sum + Leg(current, e), left & ~Bit(e))) return false;
    }
    return true;
  }

  int count_;
  const LegTable& legs_;
  const Places& places_;
  UnitLegs units_;
  CompletionTable table_;
  std::int64_t work_;
  RouteOrder order_{};
  RouteOrder best_{};
  double best_travel_ = 0;
  bool have_best_ = false;
  bool first_only_ = false;
};

RouteOrder PlanWithTable(const PlacementJob& job, const LegTable& legs, const Places& places,
                         const SpotProgrammeSize& spots) {
  {
    TableWalk walk(job, legs, places);
    if (const std::optional<RouteOrder> order = walk.Plan()) return *order;
  }  // the table is given back before the programme
  const int n = job.Count();
  const UnitLegs units = ToUnits(legs, n, n + 1);
  if (units.LegsExact && units.SumsExact) return ProgrammeShortestRoute(units, n);
  const std::int64_t element_steps = 3 * std::int64_t{n} * n << n;
  if (spots.States <= MostSpotStates && spots.Steps * SpotAdvantage <= element_steps)
    return SpotShortestRoute(legs, n);
  return ProgrammeShortestRoute(legs, n);
}

Route RouteOf(const PlacementJob& job, RouteOrder order) {
  Route route;
  route.Order = order;
  route.Order[0] = 0;
  route.PathLength = TableTravel(job, route.Order);
  return route;
}

Route Plan(const PlacementJob& job, std::optional<std::int64_t> search_work) {
  const LegTable legs = LegsOf(job);
  const Places places(legs, job.Count());
  const SpotProgrammeSize spots = SpotProgrammeSizeOf(legs, job.Count());
  const std::int64_t table_entries = places.Count == 0 ? 0 : std::int64_t{places.Count} << (places.Count - 1);
  if (!search_work && (spots.Steps <= SmallSpotProgramme || spots.Steps * TableEntriesPerSpotStep <= table_entries))
    return RouteOf(job, SpotShortestRoute(legs, job.Count()));
  const std::int64_t work = search_work ? *search_work : ShortestRouteSearchWork(places.Count);
  if (work > 0)
    if (const std::optional<RouteOrder> found = SearchShortestRoute(job, legs, work)) return RouteOf(job, *found);
  return RouteOf(job, PlanWithTable(job, legs, places, spots));
}

}  // namespace

std::int64_t ShortestRouteSearchWork(int places) {
  if (places <= SmallTable) return 0;
  return (static_cast<std::int64_t>(places) << (places - 1)) / TableEntriesPerWork;
}

Route PlanShortestRoute(const PlacementJob& job, std::int64_t search_work) {
  return Plan(job, search_work);
}

Route PlanShortestRoute(const PlacementJob& job) { return Plan(job, std::nullopt); }

std::string RouteComparisonLine(double greedy_travel, double shortest_travel) {
  double percent = 0;
  if (greedy_travel > 0)
    percent = (greedy_travel - shortest_travel) / greedy_travel * 100;
  return Cp("Длина пути ближайшего соседа : ") + NumericField(greedy_travel, 6, false) +
         Cp(", кратчайший путь короче на ") + FormatFixed(percent, 5, 1, false) +
         " %";
}

}  // namespace pcb
