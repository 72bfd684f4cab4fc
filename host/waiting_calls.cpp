/*
 * Runs each call on its own thread, which marks its list entry done; a later start() or the
 * destructor joins it. List nodes stay put when swapped or spliced, so the thread's reference
 * holds.
 */
#include "host/waiting_calls.hpp"

namespace tavrin::host {

WaitingCalls::~WaitingCalls() {
  std::list<Running> all;
  {
    // Joining happens outside the lock, because an ending thread needs the mutex to set done.
    std::lock_guard lock(mutex_);
    all.swap(running_);
  }
  for (Running& call : all) call.thread.join();
}

void WaitingCalls::joinFinished() {
  std::list<Running> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = running_.begin(); it != running_.end();) {
      auto next = std::next(it);
      if (it->done) finished.splice(finished.end(), running_, it);
      it = next;
    }
  }
  for (Running& call : finished) call.thread.join();
}

void WaitingCalls::start(std::function<void()> call) {
  joinFinished();
  std::lock_guard lock(mutex_);
  Running& slot = running_.emplace_back();
  slot.thread = std::thread([this, &slot, call = std::move(call)] {
    call();
    std::lock_guard done(mutex_);
    slot.done = true;
  });
}

}  // namespace tavrin::host
