/*
 * Two counters that only grow, guarded by one mutex, let waiters detect changes and releases they
 * slept through.
 */
#include "core/common/change_signal.hpp"

namespace tavrin {

void ChangeSignal::notify() {
  {
    std::lock_guard lock(mutex_);
    ++count_;
  }
  changed_.notify_all();
}

std::uint64_t ChangeSignal::count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

std::uint64_t ChangeSignal::releases() const {
  std::lock_guard lock(mutex_);
  return releases_;
}

std::uint64_t ChangeSignal::waitAfter(std::uint64_t seen, std::uint64_t releasesSeen, std::chrono::milliseconds timeout,
                                      const std::function<bool()>& stop) {
  std::unique_lock lock(mutex_);
  // Tested before sleeping too: with `seen` 4 and the count already 5, this returns at once.
  changed_.wait_for(lock, timeout, [&] { return count_ > seen || releases_ != releasesSeen || stop(); });
  return count_;
}

void ChangeSignal::release() {
  {
    std::lock_guard lock(mutex_);
    // Never reset, so a waiter waking late still sees the difference.
    ++releases_;
  }
  changed_.notify_all();
}

}  // namespace tavrin
