#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tavrin::host {

// The one thread that runs engine calls for the window, in the order they
// arrived, so the window's event loop never waits on the engine. A job hands
// its result back to the event loop itself.
class EngineWorker {
 public:
  using Job = std::function<void()>;

  EngineWorker();
  // Finishes the job in hand; jobs not started are dropped, because their
  // page is going away with the process.
  ~EngineWorker();

  EngineWorker(const EngineWorker&) = delete;
  EngineWorker& operator=(const EngineWorker&) = delete;

  void post(Job job);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tavrin::host
