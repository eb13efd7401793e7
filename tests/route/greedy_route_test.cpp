// The greedy walk: the nearest element next over Chebyshev distances from
// the origin, its ties, and every element once whatever the job.
#include "route/greedy_route.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "model/job_builder.hpp"
#include "model/route_order.hpp"

namespace pcb {
namespace {

struct RouteCase {
  const char* name;
  std::vector<std::pair<double, double>> elements;
  std::vector<int> order;
  double path_length;
};

// A job of these elements, the base hole at the origin.
PlacementJob JobOf(const testing::Places& elements) { return testing::JobOf({0, 0}, elements); }

TEST(PlanGreedyRoute, WalksToTheNearestAndBreaksTiesByColumnTotal) {
  const RouteCase cases[] = {
      {"three elements, a tie from the origin", {{20, 10}, {10, 20}, {60, 10}}, {2, 1, 3}, 70},
      {"equal distances and equal totals: the lower number", {{10, 20}, {20, 10}}, {1, 2}, 30},
      {"Chebyshev distance", {{30, 40}}, {1}, 40},
      {"an element at the origin is no candidate from it", {{0, 0}, {10, 5}}, {2, 1}, 20},
      {"the worked example", {{30, 150}, {100, 50}}, {2, 1}, 200},
      {"no element", {}, {}, 0},
      // Nothing qualifies: every element shares the current place.  The
      // lowest-numbered element left is taken over a leg of length 0.
      {"all at the origin", {{0, 0}, {0, 0}, {0, 0}}, {1, 2, 3}, 0},
      {"the last two share a place", {{10, 10}, {50, 50}, {50, 50}}, {1, 2, 3}, 50},
      // Farther than 10000: taken all the same, its leg counted.
      {"beyond the bound", {{20000, 0}, {5, 5}}, {2, 1}, 5 + 19995},
      {"exactly at the bound is a candidate", {{10000, 0}}, {1}, 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlacementJob job = JobOf(c.elements);
    job.BaseHole().X = 123;  // the base hole plays no part
    job.BaseHole().Y = 45;
    const Route route = PlanGreedyRoute(job);
    for (std::size_t k = 0; k < c.order.size(); ++k) EXPECT_EQ(route.Order[k + 1], c.order[k]) << k;
    EXPECT_EQ(route.Order[0], 0);
    EXPECT_EQ(route.PathLength, c.path_length);
  }
}

TEST(PlanGreedyRoute, VisitsEveryElementOnceWhateverTheInput) {
  // Elements on few places, so that many steps find nothing that qualifies.
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::vector<std::pair<double, double>> elements;
    unsigned state = seed;
    const int count = static_cast<int>(seed % 21);
    for (int i = 0; i < count; ++i) {
      state = state * 1103515245u + 12345u;
      elements.push_back({static_cast<double>((state >> 16) % 3) * 20000,
                          static_cast<double>((state >> 20) % 2) * 5});
    }
    const Route route = PlanGreedyRoute(JobOf(elements));
    std::vector<int> visits(21, 0);
    for (int k = 1; k <= count; ++k) ++visits[static_cast<std::size_t>(route.Order[k])];
    for (int e = 1; e <= count; ++e)
      EXPECT_EQ(visits[static_cast<std::size_t>(e)], 1) << "seed " << seed;
  }
}

}  // namespace
}  // namespace pcb
