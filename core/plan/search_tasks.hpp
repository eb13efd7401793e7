// Independent pieces of the board's search run side by side on the threads
// that can be had; each piece writes only its own result, so none depends on how.
#pragma once

#include <functional>

namespace pcb {

// Calls task(0) .. task(count - 1), each once, on up to `threads` threads
// (0: as many as the machine has processors; never more than 16), and
// returns when all have ended.  Where no thread can be had, the rest run on
// the caller's: slower, the same results.  A task must not throw.
void RunSearchTasks(int count, int threads, const std::function<void(int)>& task);

}  // namespace pcb
