#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace tavrin {

// One count of "something a page follows has changed", shared by every
// store a page's live link reports (the sessions, the save state, the page
// lock). A link waits here for any of them at once instead of holding one
// waiting request per store; it then reads what changed itself, so a change
// counted twice or between two reads costs nothing but a look.
class ChangeSignal {
 public:
  // Counts one change and wakes every waiter.
  void notify();
  std::uint64_t count() const;
  // How many releases there have been. A waiter keeps the number it began
  // under: once it changes, that waiter is released for good.
  std::uint64_t releases() const;
  // Waits until the count passes `seen`, `timeout` has passed, `stop` says
  // so (checked under the signal's lock on every wake, so it must not call
  // back into the signal), or there has been a release since `releasesSeen`;
  // answers the count then.
  std::uint64_t waitAfter(std::uint64_t seen, std::uint64_t releasesSeen, std::chrono::milliseconds timeout,
                          const std::function<bool()>& stop);
  // Ends every wait of a waiter that began before the call: a front is
  // closing, or a restore is about to close the stores. Waiters that begin
  // afterwards wait as before.
  void release();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t count_ = 0;
  std::uint64_t releases_ = 0;
};

}  // namespace tavrin
