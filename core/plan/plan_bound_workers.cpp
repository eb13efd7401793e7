// The bound's threads: each waits for the next round, runs its share of it
// and tells the caller, who runs share 0 meanwhile.
#include "plan/plan_bound_workers.hpp"

#include <system_error>

namespace pcb {

BoundWorkers::BoundWorkers(int shares) : shares_(shares < 1 ? 1 : shares) {
  for (int s = 1; s < shares_; ++s) {
    try {
      threads_.emplace_back([this, s] { Work(s); });
    } catch (const std::system_error&) {
      break;
    }
  }
}

BoundWorkers::~BoundWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void BoundWorkers::Work(int share) {
  long seen = 0;
  for (;;) {
    std::unique_lock lock(mutex_);
    start_.wait(lock, [&] { return stop_ || round_ != seen; });
    if (stop_) return;
    seen = round_;
    const std::function<void(int)>& task = *task_;
    lock.unlock();
    task(share);
    lock.lock();
    if (--running_ == 0) done_.notify_one();
  }
}

void BoundWorkers::Run(const std::function<void(int)>& share) {
  const int threads = static_cast<int>(threads_.size());
  {
    const std::lock_guard lock(mutex_);
    task_ = &share;
    running_ = threads;
    ++round_;
  }
  start_.notify_all();
  share(0);
  // The shares that no thread took, here.
  for (int s = threads + 1; s < shares_; ++s) share(s);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return running_ == 0; });
}

}  // namespace pcb
