#include "core/store/write_queue.hpp"

#include <gtest/gtest.h>

#include <chrono>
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

// Writes of a record that changes several times a second wait for newer
// copies; a test that must see such a write happen waits for it, bounded.
class HeldWrites : public ::testing::Test {
 protected:
  static constexpr std::chrono::hours kLongHold{1};
  WriteQueue::Write writing(std::string text) {
    return [this, text]() -> Result<Unit> {
      std::lock_guard lock(mutex_);
      written_.push_back(text);
      return Unit{};
    };
  }
  std::vector<std::string> written() {
    std::lock_guard lock(mutex_);
    return written_;
  }
  std::mutex mutex_;
  std::vector<std::string> written_;
};

TEST_F(HeldWrites, AStreamOfCopiesCostsOneWriteOfTheNewestAndIsNotCountedWhileItWaits) {
  WriteQueue queue;
  std::promise<void> landed;
  for (int i = 1; i <= 20; ++i) queue.enqueueHeld("position", writing("copy " + std::to_string(i)), kLongHold);
  EXPECT_EQ(queue.state().pending, 0);
  queue.enqueueHeld(
      "position",
      [&]() -> Result<Unit> {
        (void)writing("copy 21")();
        landed.set_value();
        return Unit{};
      },
      std::chrono::milliseconds(50));
  // The last copy's shorter hold brings the write forward; nobody waits for
  // it, so it runs when that hold has run out.
  ASSERT_EQ(landed.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // The write has run; waiting for its end makes the count final.
  ASSERT_TRUE(queue.flush().ok());
  EXPECT_EQ(written(), std::vector<std::string>{"copy 21"});
  EXPECT_EQ(queue.state().pending, 0);
}

TEST_F(HeldWrites, TheHoldEndsWhenAWriteFollowsWhenSomeoneWaitsAndWhenTheQueueStops) {
  {
    WriteQueue queue;
    queue.enqueueHeld("position", writing("position"), kLongHold);
    ASSERT_TRUE(queue.wait(queue.enqueue(writing("answer"))).ok());
    EXPECT_EQ(written(), (std::vector<std::string>{"position", "answer"}));
  }
  {
    WriteQueue queue;
    queue.enqueueHeld("position", writing("flushed"), kLongHold);
    ASSERT_TRUE(queue.flush().ok());
    EXPECT_EQ(written().back(), "flushed");
  }
  {
    WriteQueue queue;
    queue.enqueueHeld("position", writing("at shutdown"), kLongHold);
  }
  EXPECT_EQ(written().back(), "at shutdown");
}

TEST_F(HeldWrites, AnOrdinaryCopyReplacingAHeldOneIsDueAtOnceAndCounted) {
  HeldQueue held;  // the writer is busy, so the copies below wait in the queue
  held.queue.enqueueHeld("session", held.writing("position"), kLongHold);
  EXPECT_EQ(held.queue.state().pending, 1);
  auto ticket = held.queue.enqueueReplacing("session", held.writing("answer"));
  EXPECT_EQ(held.queue.state().pending, 2);
  held.release.set_value();
  ASSERT_TRUE(held.queue.wait(ticket).ok());
  EXPECT_EQ(held.written, (std::vector<std::string>{"first", "answer"}));
}

}  // namespace
}  // namespace tavrin::store
