// The board search's tasks on a few threads: each thread takes the next task
// not yet taken until none is left.
#include "plan/search_tasks.hpp"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace pcb {

namespace {

constexpr int MaxThreads = 16;

}  // namespace

void RunSearchTasks(int count, int threads, const std::function<void(int)>& task) {
  if (count <= 0) return;
  std::atomic<int> next{0};
  const auto work = [&] {
    for (int k; (k = next.fetch_add(1)) < count;) task(k);
  };
  const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int used = std::min({count, MaxThreads, threads > 0 ? threads : processors});
  std::vector<std::thread> helpers;
  for (int t = 1; t < used; ++t) {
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
