#include "platform/window.h"

#include <deque>

namespace dov {

namespace {
int g_depth = 0;
std::deque<std::function<void()>>& Held() {
  static std::deque<std::function<void()>> q;
  return q;
}
}  // namespace

void Dispatch(const std::function<void()>& call) {
  ++g_depth;
  call();
  --g_depth;
  if (g_depth == 0) {
    while (!Held().empty()) {
      auto work = std::move(Held().front());
      Held().pop_front();
      ++g_depth;
      work();
      --g_depth;
    }
  }
}

bool InHandler() { return g_depth > 0; }

void PostAfterHandler(std::function<void()> work) {
  if (g_depth == 0) {
    Dispatch(work);
  } else {
    Held().push_back(std::move(work));
  }
}

}  // namespace dov
