// Independent pieces of work spread over all cores (the .xlsx writer's rows and
// their compression).
#pragma once

#include <algorithm>
#include <cstddef>
#include <future>
#include <thread>
#include <vector>

namespace dov::excel {

// Runs work(i) for every i in [0, n), on as many threads as the machine has cores.
template <class F>
void InParallel(size_t n, F work) {
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::max<size_t>(n, 1));
  if (threads == 1) {
    for (size_t i = 0; i < n; ++i) work(i);
    return;
  }
  std::vector<std::future<void>> running;
  for (size_t t = 0; t < threads; ++t)
    running.push_back(std::async(std::launch::async, [&, t] {
      for (size_t i = t; i < n; i += threads) work(i);
    }));
  for (auto& f : running) f.get();
}

}  // namespace dov::excel
