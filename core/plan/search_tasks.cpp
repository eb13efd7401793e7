// The board search's tasks on a few threads: each thread takes the next task
// not yet taken until none is left.
#include "plan/search_tasks.hpp"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace pcb {

void RunSearchTasks(int count, const std::function<void(int)>& task) {
  if (count <= 0) return;
  std::atomic<int> next{0};
  const auto work = [&] {
    for (int k; (k = next.fetch_add(1)) < count;) task(k);
  };
  const int threads =
      std::min({count, 16, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))});
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace pcb
