#include "core/store/write_queue.hpp"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace tavrin::store {
namespace {

// A queue whose first write holds the writer until the test lets it go, so
// that everything queued meanwhile is still waiting.
struct HeldQueue {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::vector<std::string> written;
  WriteQueue queue;

  HeldQueue() {
    queue.enqueue([this]() -> Result<Unit> {
      released.wait();
      written.push_back("first");
      return Unit{};
    });
  }
  WriteQueue::Write writing(std::string text) {
    return [this, text]() -> Result<Unit> {
      written.push_back(text);
      return Unit{};
    };
  }
};

TEST(WriteQueueReplacing, AWaitingCopyOfTheSameRecordIsReplacedNotWrittenTwice) {
  HeldQueue held;
  auto a = held.queue.enqueueReplacing("session", held.writing("session 1"));
  auto b = held.queue.enqueueReplacing("session", held.writing("session 2"));
  auto c = held.queue.enqueueReplacing("session", held.writing("session 3"));
  EXPECT_EQ(a, c);
  EXPECT_EQ(b, c);
  EXPECT_EQ(held.queue.state().pending, 2);

  held.release.set_value();
  ASSERT_TRUE(held.queue.flush().ok());
  EXPECT_EQ(held.written, (std::vector<std::string>{"first", "session 3"}));
  EXPECT_EQ(held.queue.state().pending, 0);
}

TEST(WriteQueueReplacing, AnyWriteInBetweenKeepsBothCopiesInOrder) {
  HeldQueue held;
  held.queue.enqueueReplacing("session", held.writing("session 1"));
  held.queue.enqueue(held.writing("history"));
  held.queue.enqueueReplacing("session", held.writing("session 2"));
  held.queue.enqueueReplacing("other", held.writing("other 1"));
  held.queue.enqueueReplacing("session", held.writing("session 3"));

  held.release.set_value();
  ASSERT_TRUE(held.queue.flush().ok());
  EXPECT_EQ(held.written,
            (std::vector<std::string>{"first", "session 1", "history", "session 2", "other 1", "session 3"}));
}

TEST(WriteQueueReplacing, AWriteAlreadyRunningIsNeverReplaced) {
  std::promise<void> started;
  std::promise<void> release;
  std::vector<std::string> written;
  WriteQueue queue;
  queue.enqueueReplacing("session", [&]() -> Result<Unit> {
    started.set_value();
    release.get_future().wait();
    written.push_back("session 1");
    return Unit{};
  });
  started.get_future().wait();
  queue.enqueueReplacing("session", [&]() -> Result<Unit> {
    written.push_back("session 2");
    return Unit{};
  });
  release.set_value();
  ASSERT_TRUE(queue.flush().ok());
  EXPECT_EQ(written, (std::vector<std::string>{"session 1", "session 2"}));
}

}  // namespace
}  // namespace tavrin::store
