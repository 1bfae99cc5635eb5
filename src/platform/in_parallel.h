// Independent pieces of work spread over all cores (the .xlsx writer's rows and
// their compression, the items of a whole-document recalculation).
#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <future>
#include <thread>
#include <vector>

namespace dov {

// At most this many cores for the work of one call (0: no limit). A fuzzing run,
// many processes side by side, keeps each to one.
inline std::atomic<size_t>& CoreLimit() {
  static std::atomic<size_t> limit{0};
  return limit;
}

// The cores this process may run on (its affinity, which a container or taskset
// narrows, and the limit above), at least 1.
inline size_t UsableCores() {
  cpu_set_t set;
  size_t cores = sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<size_t>(std::max(CPU_COUNT(&set), 1))
                                                             : std::max(std::thread::hardware_concurrency(), 1u);
  const size_t limit = CoreLimit().load(std::memory_order_relaxed);
  return limit ? std::min(cores, limit) : cores;
}

// Runs work(i, t) for every i in [0, n) on at most `threads` threads (0: one per
// usable core), the calling thread among them; t in [0, threads) names the
// thread, for state it keeps between its pieces. Pieces are taken in order as
// threads come free, so pieces of uneven size still share out evenly.
template <class F>
void InParallel(size_t n, F work, size_t threads = 0) {
  if (threads == 0) threads = UsableCores();
  threads = std::clamp<size_t>(threads, 1, std::max<size_t>(n, 1));
  if (threads == 1) {
    for (size_t i = 0; i < n; ++i) work(i, size_t{0});
    return;
  }
  std::atomic<size_t> next{0};
  auto take = [&](size_t t) {
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < n;) work(i, t);
  };
  std::vector<std::future<void>> running;
  for (size_t t = 1; t < threads; ++t) running.push_back(std::async(std::launch::async, take, t));
  take(0);  // the calling thread is one of them (a future waits for its thread when it goes)
  for (auto& f : running) f.get();
}

}  // namespace dov
