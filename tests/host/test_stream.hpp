#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/dispatcher.hpp"
#include "api/live_stream.hpp"

namespace tavrin::host {

// A streamed answer of the test's own: it sends the pieces the test gives
// it, one at a time, and notes when the host hangs it up and when its run
// has ended.
class TestStream : public api::LiveStream {
 public:
  void run(const Send& send) override {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return hungUp_ || !pieces_.empty(); });
      if (hungUp_) break;
      std::string piece = std::move(pieces_.front());
      pieces_.pop_front();
      lock.unlock();
      bool taken = send(std::move(piece));
      lock.lock();
      if (!taken) break;
    }
    ended_ = true;
  }
  void hangUp() override {
    std::lock_guard lock(mutex_);
    hungUp_ = true;
    changed_.notify_all();
  }
  void give(std::string piece) {
    std::lock_guard lock(mutex_);
    pieces_.push_back(std::move(piece));
    changed_.notify_all();
  }
  bool hungUp() {
    std::lock_guard lock(mutex_);
    return hungUp_;
  }
  bool ended() {
    std::lock_guard lock(mutex_);
    return ended_;
  }

  // Every stream the operation "test.stream" has answered, oldest first.
  static std::shared_ptr<TestStream> opened(size_t index) {
    std::lock_guard lock(openedMutex);
    return index < openedStreams.size() ? openedStreams[index] : nullptr;
  }
  static size_t openedCount() {
    std::lock_guard lock(openedMutex);
    return openedStreams.size();
  }
  static void registerOn(api::Dispatcher& dispatcher) {
    dispatcher.addStream("test.stream", [](const api::Arguments&) -> Result<std::shared_ptr<api::LiveStream>> {
      auto stream = std::make_shared<TestStream>();
      std::lock_guard lock(openedMutex);
      openedStreams.push_back(stream);
      return std::shared_ptr<api::LiveStream>(stream);
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> pieces_;
  bool hungUp_ = false;
  bool ended_ = false;

  static inline std::mutex openedMutex;
  static inline std::vector<std::shared_ptr<TestStream>> openedStreams;
};

}  // namespace tavrin::host
