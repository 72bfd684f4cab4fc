#pragma once

#include <chrono>
#include <thread>

namespace tavrin::testing {

// Waits for a state, never for a fixed time: true as soon as `condition`
// holds, false when it still does not after `within`, which is generous
// for a busy machine.
template <typename Condition>
bool becomes(Condition condition, std::chrono::seconds within = std::chrono::seconds(60)) {
  auto end = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

}  // namespace tavrin::testing
