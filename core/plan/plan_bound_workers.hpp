// Threads that run the shares of one step of the bound side by side and
// wait for each other, kept for all the steps of one bound.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pcb {

// Share(s) for s = 0..Shares() - 1, each on a thread of its own (share 0 on
// the caller's); Run returns when all are done.  Shares must not depend on
// each other: the result is the same whatever runs when.  Where no thread can
// be had, the caller runs the shares one after another.
class BoundWorkers {
 public:
  explicit BoundWorkers(int shares);
  ~BoundWorkers();
  BoundWorkers(const BoundWorkers&) = delete;
  BoundWorkers& operator=(const BoundWorkers&) = delete;

  int Shares() const { return shares_; }
  void Run(const std::function<void(int)>& share);

 private:
  void Work(int share);

  int shares_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(int)>* task_ = nullptr;
  long round_ = 0;
  int running_ = 0;
  bool stop_ = false;
};

}  // namespace pcb
