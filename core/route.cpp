#include "route.hpp"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace pcb {

namespace {

struct Point {
  double X = 0;
  double Y = 0;
};

constexpr int Points = MaxElements + 1;

}  // namespace

Route PlanGreedyRoute(const PlacementJob& job) {
  const int count = job.Count();

  std::array<Point, Points> route_points{};
  for (int i = 1; i <= count; ++i)
    route_points[i] = {job.Elements[i].X, job.Elements[i].Y};

  std::array<std::array<double, Points>, Points> distance{};
  for (int i = 0; i <= count; ++i) {
    for (int j = 0; j <= count; ++j) {
      const double dx = std::fabs(route_points[i].X - route_points[j].X);
      const double dy = std::fabs(route_points[i].Y - route_points[j].Y);
      distance[i][j] = dx > dy ? dx : dy;
    }
  }

  const auto column_total = [&](int j) {
    double total = 0;
    for (int f = 0; f <= count; ++f) total += distance[f][j];
    return total;
  };

  Route route;
  std::array<bool, Points> on_route{};
  on_route[0] = true;
  int current = 0;
  int best = 0;
  for (int step = 1; step <= count; ++step) {
    double minimum = 10000;
    double best_total = 0;
    bool found = false;
    for (int j = 0; j <= count; ++j) {
      if (on_route[j] || distance[current][j] == 0) continue;
      const double d = distance[current][j];
      if (d < minimum) {
        minimum = d;
        best = j;
        best_total = column_total(j);
        found = true;
      } else if (d == minimum) {
        const double total = column_total(j);
        if (total > best_total) {
          best = j;
          best_total = total;
          found = true;
        }
      }
    }
    if (!found) {
      // No element qualifies (every one left shares the current place or lies
      // beyond the 10000 bound): the lowest-numbered one left is taken, so
      // that every element is visited exactly once.
      for (int j = 1; j <= count; ++j) {
        if (!on_route[j]) {
          best = j;
          break;
        }
      }
    }
    route.PathLength += distance[current][best];
    distance[current][best] = 0;
    distance[best][current] = 0;
    on_route[best] = true;
    route.Order[step] = static_cast<std::int16_t>(best);
    current = best;
  }
  return route;
}

void PrintRouteOrder(const Route& route, int count, Console& console) {
  console.WriteLine(Cp("      Оптимизированный путь координатного стола"));
  if (count > MaxElements) count = MaxElements;
  for (int step = 1; step <= count; ++step) {
    char number[16];
    std::snprintf(number, sizeof number, "%4d", route.Order[step]);
    console.Write(number);
  }
  console.EndLine();
}

Route OptimizeRoute(const PlacementJob& job, Console& console) {
  const Route route = PlanGreedyRoute(job);
  PrintRouteOrder(route, job.Count(), console);
  return route;
}

namespace {

long double Coordinate(double v) {
  if (std::isnan(v)) return 0;
  if (std::isinf(v)) return v < 0 ? -DBL_MAX : DBL_MAX;
  return v;
}

}  // namespace

long double LegLength(const Element& from, const Element& to) {
  const long double dx = std::fabs(Coordinate(from.X) - Coordinate(to.X));
  const long double dy = std::fabs(Coordinate(from.Y) - Coordinate(to.Y));
  return dx > dy ? dx : dy;
}

double TravelValue(long double sum) {
  return sum > DBL_MAX ? DBL_MAX : static_cast<double>(sum);
}

double TableTravel(const PlacementJob& job, const RouteOrder& order) {
  const int count = job.Count();
  long double sum = 0;
  int previous = 0;
  for (int k = 1; k <= count; ++k) {
    int element = order[static_cast<std::size_t>(k)];
    if (element < 1 || element > count) element = 0;
    sum += LegLength(job.Elements[static_cast<std::size_t>(previous)],
                     job.Elements[static_cast<std::size_t>(element)]);
    previous = element;
  }
  sum += LegLength(job.Elements[static_cast<std::size_t>(previous)], job.BaseHole());
  return TravelValue(sum);
}

}  // namespace pcb
