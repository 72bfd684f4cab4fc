#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "core/common/change_signal.hpp"
#include "core/common/result.hpp"

namespace tavrin::store {

// Which page of the interface works on the data. Every page served by one
// engine shares the process's folder lock, so the pages take turns here: a
// page holds the lock under a lease it keeps renewing, and a page that
// vanished without letting go (a crashed tab) loses it when the lease runs
// out. Times are milliseconds of a timer that only moves forward.
//
// A page is named twice: `owner` is its browser tab, kept across reloads so
// that a reloaded tab gets its own lock back at once; `page` is the one
// document, so that the release sent by a page being unloaded never undoes
// the grant its successor in the same tab has already received.
class InstanceLockHolder {
 public:
  // Every change of the holder is counted on `signal` (the pages' live
  // links tell their page whether it still holds the lock).
  InstanceLockHolder(int64_t leaseMilliseconds, ChangeSignal& signal)
      : leaseMilliseconds_(leaseMilliseconds), signal_(signal) {}

  int64_t leaseMilliseconds() const { return leaseMilliseconds_; }

  // Grants, or renews, when nobody holds the lock, when the same tab holds
  // it, or when the holder's lease has ended by `now`; otherwise fails at
  // once with kAlreadyOpenMessage.
  Result<Unit> acquire(const std::string& owner, const std::string& page, int64_t now);
  // Lets go only when that very page still holds the lock.
  void release(const std::string& owner, const std::string& page);
  // Lets go whichever page holds it: for a front that knows its one page is
  // gone (the window's web process ended), so its reload is not refused.
  void releaseAll();
  // Whether that very page holds the lock under a lease still running at `now`.
  bool holds(const std::string& owner, const std::string& page, int64_t now);
  // How many times the lock has gone to a page other than the one that held
  // it last: a new count means a new page now works on the data.
  std::uint64_t pagesGranted();

 private:
  std::mutex mutex_;
  const int64_t leaseMilliseconds_;
  ChangeSignal& signal_;
  std::string owner_;
  std::string page_;
  int64_t expiresAt_ = 0;
  std::uint64_t pagesGranted_ = 0;
};

}  // namespace tavrin::store
