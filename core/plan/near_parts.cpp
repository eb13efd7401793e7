// The nearest parts of every part: each point's legs to all others, the
// nearest selected, the lists of many points worked out side by side.
#include "plan/near_parts.hpp"

#include <algorithm>
#include <utility>

#include "plan/search_tasks.hpp"

namespace pcb {

NearParts::NearParts(const BoardLegs& legs, int count, int threads) {
  const int parts = legs.Points() - 1;
  const auto each = static_cast<std::size_t>(std::clamp(count, 0, std::max(parts - 1, 0)));
  near_.assign(each * static_cast<std::size_t>(std::max(parts, 0)), 0);
  first_.assign(static_cast<std::size_t>(parts) + 2, 0);
  for (int p = 1; p <= parts + 1; ++p)
    first_[static_cast<std::size_t>(p)] = each * static_cast<std::size_t>(p - 1);
  if (each == 0) return;
  // Blocks of points, one task each.
  constexpr int Block = 64;
  const int blocks = (parts + Block - 1) / Block;
  RunSearchTasks(blocks, threads, [&](int block) {
    std::vector<std::pair<double, int>> all;
    for (int p = 1 + block * Block; p <= std::min(parts, (block + 1) * Block); ++p) {
      all.clear();
      for (int q = 1; q <= parts; ++q)
        if (q != p) all.emplace_back(legs(p, q), q);
      const auto nearest = all.begin() + static_cast<std::ptrdiff_t>(each);
      std::nth_element(all.begin(), nearest - 1, all.end());
      std::sort(all.begin(), nearest);
      int* out = near_.data() + first_[static_cast<std::size_t>(p)];
      for (auto it = all.begin(); it != nearest; ++it) *out++ = it->second;
    }
  });
}

}  // namespace pcb
