#pragma once

#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace tavrin::host {

// Threads for engine calls that run beside the ordered ones (the page lock,
// reading a bundle, and the streams of the pages' live links, which last as
// long as their page).
// Each runs on its own thread; finished threads are joined when the next call
// starts, and the rest when this object goes, so the engine must first have
// released its waiters (they answer at once after that) and every stream
// must have been hung up.
class WaitingCalls {
 public:
  WaitingCalls() = default;
  ~WaitingCalls();
  WaitingCalls(const WaitingCalls&) = delete;
  WaitingCalls& operator=(const WaitingCalls&) = delete;

  void start(std::function<void()> call);

 private:
  struct Running {
    std::thread thread;
    bool done = false;
  };
  void joinFinished();

  std::mutex mutex_;
  std::list<Running> running_;
};

}  // namespace tavrin::host
