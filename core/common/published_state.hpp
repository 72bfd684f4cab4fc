#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/common/json.hpp"

namespace tavrin {

// The latest state of an engine store, with a version that grows on every
// publication, so that a screen can wait for "anything newer than what I
// drew" instead of polling. A waiter that misses intermediate versions still
// gets the latest state, which is all a screen needs.
class PublishedState {
 public:
  struct Snapshot {
    std::uint64_t version = 0;
    Json state;
  };

  void publish(Json state);
  Snapshot current() const;
  // Answers at once when the version is already past `after`; otherwise when
  // a newer one is published, the time limit passes or waiters are released.
  Snapshot waitNewer(std::uint64_t after, std::chrono::milliseconds timeout);
  // Makes every wait, now and later, answer at once (the front is closing).
  void releaseWaiters();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Snapshot latest_;
  bool released_ = false;
};

Json toJson(const PublishedState::Snapshot& snapshot);

}  // namespace tavrin
