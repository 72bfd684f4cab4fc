#include "core/store/write_queue.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/store/journal.hpp"
#include "core/store/preference_store.hpp"
#include "core/store/storage_faults.hpp"
#include "tests/support/store_fixture.hpp"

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
    queue.enqueue("first", [this]() -> Result<Unit> {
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
  held.queue.enqueue("history", held.writing("history"));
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
    ASSERT_TRUE(queue.wait(queue.enqueue("answer", writing("answer"))).ok());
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

// A disk that refuses the writes of the keys the test names and records, in
// order, every value it takes. Writes run on the queue's thread.
class FlakyDisk {
 public:
  WriteQueue::Write writing(const std::string& key, const std::string& value) {
    return [this, key, value]() -> Result<Unit> {
      std::lock_guard lock(mutex_);
      ++tries_[key];
      if (refused_.contains(key)) return Failure{"SQLITE_FULL", "database or disk is full"};
      landed_.push_back(key + "=" + value);
      return Unit{};
    };
  }
  void refuse(const std::string& key) {
    std::lock_guard lock(mutex_);
    refused_.insert(key);
  }
  void accept(const std::string& key) {
    std::lock_guard lock(mutex_);
    refused_.erase(key);
  }
  std::vector<std::string> landed() {
    std::lock_guard lock(mutex_);
    return landed_;
  }
  int tries(const std::string& key) {
    std::lock_guard lock(mutex_);
    return tries_[key];
  }

 private:
  std::mutex mutex_;
  std::set<std::string> refused_;
  std::map<std::string, int> tries_;
  std::vector<std::string> landed_;
};

constexpr const char* kFull =
    "Local save failed: SQLITE_FULL: database or disk is full. Keep this window open and export your work.";
const SaveState kFailed{1, kFull};
const SaveState kClean{0, std::nullopt};
// Long enough that only the test's own steps write anything again.
constexpr std::chrono::hours kNoTimer{1};

// Waits, bounded, for the queue to reach `expected`; answers the state it ended in.
SaveState settlesAt(WriteQueue& queue, const SaveState& expected) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  SaveState state = queue.state();
  while (state != expected && std::chrono::steady_clock::now() < deadline)
    state = queue.waitForChange(state, std::chrono::milliseconds(500));
  return state;
}

std::string describe(const SaveState& state) { return toJson(state).dump(); }

// Each way a kept failure is written again once the disk takes it.
TEST(KeptFailures, AFailedWriteIsKeptAndWrittenAgainByEachTrigger) {
  struct Case {
    const char* trigger;
    std::chrono::milliseconds interval;
    std::function<void(WriteQueue&, FlakyDisk&)> run;
  };
  const Case cases[] = {
      {"the next write of another key", kNoTimer,
       [](WriteQueue& queue, FlakyDisk& disk) {
         ASSERT_TRUE(queue.wait(queue.enqueue("other", disk.writing("other", "1"))).ok());
       }},
      {"a flush", kNoTimer, [](WriteQueue& queue, FlakyDisk&) { ASSERT_TRUE(queue.flush().ok()); }},
      {"the timer", std::chrono::milliseconds(20), [](WriteQueue&, FlakyDisk&) {}},
      {"a write reported from beside the queue", kNoTimer,
       [](WriteQueue& queue, FlakyDisk&) { queue.reportOutcome("journal:other", Unit{}, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    FlakyDisk disk;
    WriteQueue queue(c.interval);
    disk.refuse("essay");
    EXPECT_EQ(queue.wait(queue.enqueueReplacing("essay", disk.writing("essay", "typed while full"))).failure().kind,
              "SQLITE_FULL");
    // Kept: shown, and counted as pending, as the value is not stored yet.
    EXPECT_EQ(describe(queue.state()), describe(kFailed));

    disk.accept("essay");
    c.run(queue, disk);
    EXPECT_EQ(describe(settlesAt(queue, kClean)), describe(kClean));
    std::vector<std::string> landed = disk.landed();
    ASSERT_FALSE(landed.empty());
    EXPECT_EQ(landed.front(), "essay=typed while full");  // before the write that asked for it
    EXPECT_TRUE(queue.flush().ok());
  }
}

TEST(KeptFailures, ASuccessOfAnotherKeyClearsNothing) {
  struct Case {
    const char* success;
    std::function<void(WriteQueue&, FlakyDisk&)> run;
  };
  const Case cases[] = {
      {"a queued write",
       [](WriteQueue& queue, FlakyDisk& disk) {
         ASSERT_TRUE(queue.wait(queue.enqueue("answer", disk.writing("answer", "B"))).ok());
       }},
      {"a write reported from beside the queue",
       [](WriteQueue& queue, FlakyDisk&) { queue.reportOutcome("journal:answer", Unit{}, nullptr); }},
      {"work run in turn",
       [](WriteQueue& queue, FlakyDisk&) { ASSERT_TRUE(queue.runInTurn([] { return Result<Unit>(Unit{}); }).ok()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.success);
    FlakyDisk disk;
    WriteQueue queue(kNoTimer);
    disk.refuse("essay");
    queue.enqueueReplacing("essay", disk.writing("essay", "typed while full"));
    c.run(queue, disk);
    // The flush writes the essay once more, and the disk still refuses it.
    EXPECT_EQ(queue.flush().failure().message, "database or disk is full");
    EXPECT_EQ(describe(queue.state()), describe(kFailed));
    EXPECT_GE(disk.tries("essay"), 2);

    disk.accept("essay");
    EXPECT_TRUE(queue.flush().ok());
    EXPECT_EQ(describe(queue.state()), describe(kClean));
  }
}

// A newer value of the key supersedes the kept one, which is then never
// written, however the two meet.
TEST(KeptFailures, ANewerValueOfTheKeySupersedesTheKeptOne) {
  struct Case {
    const char* meeting;
    bool newerFails;
    std::vector<std::string> landed;
  };
  const Case cases[] = {
      {"the newer write succeeds", false, {"essay=second"}},
      {"the newer write fails too", true, {"essay=second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meeting);
    FlakyDisk disk;
    WriteQueue queue(kNoTimer);
    disk.refuse("essay");
    ASSERT_FALSE(queue.wait(queue.enqueueReplacing("essay", disk.writing("essay", "first"))).ok());
    if (!c.newerFails) disk.accept("essay");
    Result<Unit> newer = queue.wait(queue.enqueueReplacing("essay", disk.writing("essay", "second")));
    EXPECT_EQ(newer.ok(), !c.newerFails);
    EXPECT_EQ(describe(queue.state()), describe(c.newerFails ? kFailed : kClean));
    disk.accept("essay");
    EXPECT_TRUE(queue.flush().ok());
    EXPECT_TRUE(queue.flush().ok());
    EXPECT_EQ(disk.landed(), c.landed);
  }
}

// The value failing while the newer one is queued behind it is not kept;
// the newer one's outcome decides.
TEST(KeptFailures, AFailureWithANewerValueQueuedBehindItWaitsForThatOne) {
  HeldQueue held;
  FlakyDisk disk;
  disk.refuse("essay");
  auto first = held.queue.enqueue("essay", disk.writing("essay", "first"));
  held.queue.enqueue("other", disk.writing("other", "between"));
  auto second = held.queue.enqueue("essay", disk.writing("essay", "second"));
  held.release.set_value();
  ASSERT_FALSE(held.queue.wait(first).ok());
  ASSERT_FALSE(held.queue.wait(second).ok());
  EXPECT_EQ(describe(held.queue.state()), describe(kFailed));
  disk.accept("essay");
  ASSERT_TRUE(held.queue.flush().ok());
  EXPECT_EQ(disk.landed(), (std::vector<std::string>{"other=between", "essay=second"}));
}

// A retry that is running when a newer value is queued lands first; the
// newer value is written after it.
TEST(KeptFailures, ANewerValueQueuedWhileTheRetryRunsIsWrittenAfterIt) {
  FlakyDisk disk;
  WriteQueue queue(kNoTimer);
  std::promise<void> retrying;
  std::promise<void> letRetryEnd;
  std::shared_future<void> retryMayEnd = letRetryEnd.get_future().share();
  int calls = 0;
  std::vector<std::string> written;
  std::mutex mutex;
  ASSERT_FALSE(queue
                   .wait(queue.enqueue("essay",
                                       [&]() -> Result<Unit> {
                                         if (++calls == 1) return Failure{"SQLITE_FULL", "database or disk is full"};
                                         retrying.set_value();
                                         retryMayEnd.wait();
                                         std::lock_guard lock(mutex);
                                         written.push_back("first");
                                         return Unit{};
                                       }))
                   .ok());
  auto flushed = std::async(std::launch::async, [&] { return queue.flush(); });
  retrying.get_future().wait();
  auto second = queue.enqueue("essay", [&]() -> Result<Unit> {
    std::lock_guard lock(mutex);
    written.push_back("second");
    return Unit{};
  });
  letRetryEnd.set_value();
  ASSERT_TRUE(queue.wait(second).ok());
  ASSERT_TRUE(flushed.get().ok());
  ASSERT_TRUE(queue.flush().ok());
  EXPECT_EQ(written, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(describe(queue.state()), describe(kClean));
}

// An awaited write's failure is its caller's: nothing is written again for
// it, it shows until any write succeeds, and a value of its key kept from a
// background write stays kept.
TEST(KeptFailures, AnAwaitedFailureIsAnsweredNotKept) {
  for (bool keptBefore : {false, true}) {
    SCOPED_TRACE(keptBefore ? "a background value of the key was kept before" : "nothing was kept before");
    FlakyDisk disk;
    WriteQueue queue(kNoTimer);
    disk.refuse("library");
    if (keptBefore) queue.enqueue("library", disk.writing("library", "background"));
    EXPECT_FALSE(queue.writeAndWait("library", disk.writing("library", "awaited")).ok());
    EXPECT_EQ(describe(queue.state()), describe(keptBefore ? kFailed : SaveState{0, kFull}));
    EXPECT_EQ(queue.flush().failure().message, "database or disk is full");

    disk.accept("library");
    ASSERT_TRUE(queue.wait(queue.enqueue("other", disk.writing("other", "1"))).ok());
    EXPECT_EQ(describe(queue.state()), describe(kClean));
    EXPECT_TRUE(queue.flush().ok());
    const std::vector<std::string> landed =
        keptBefore ? std::vector<std::string>{"library=background", "other=1"} : std::vector<std::string>{"other=1"};
    EXPECT_EQ(disk.landed(), landed);
  }
}

TEST(KeptFailures, WorkRunInTurnIsNeverKept) {
  WriteQueue queue(kNoTimer);
  int runs = 0;
  EXPECT_EQ(queue
                .runInTurn([&]() -> Result<Unit> {
                  ++runs;
                  return Failure::error("refused");
                })
                .failure()
                .message,
            "refused");
  EXPECT_TRUE(queue.flush().ok());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(describe(queue.state()), describe(kClean));
}

// Closing writes what is queued and tries each kept failure once more, and
// a disk that stays full does not hold it up.
TEST(KeptFailures, ClosingTriesEachKeptFailureOnceMore) {
  for (bool diskBack : {true, false}) {
    SCOPED_TRACE(diskBack ? "the disk took it back" : "the disk stays full");
    FlakyDisk disk;
    {
      WriteQueue queue(kNoTimer);
      disk.refuse("essay");
      ASSERT_FALSE(queue.wait(queue.enqueue("essay", disk.writing("essay", "typed while full"))).ok());
      if (diskBack) disk.accept("essay");
    }
    EXPECT_EQ(disk.tries("essay"), 2);
    EXPECT_EQ(disk.landed(),
              diskBack ? std::vector<std::string>{"essay=typed while full"} : std::vector<std::string>{});
  }
}

// The journal's writes beside the queue are kept the same way, through a real
// preference store whose file system refuses writes when the test says so.
class JournalKeptFailures : public ::testing::Test {
 protected:
  ~JournalKeptFailures() override { close(); }
  void open(std::chrono::milliseconds interval) {
    close();
    queue_ = std::make_unique<WriteQueue>(interval);
    preferences_ = std::make_unique<PreferenceStore>(folder_.path() / "preferences.sqlite", vfs_.name());
    journal_ = std::make_unique<Journal>(*preferences_, *queue_);
  }
  // In the engine's order: the queue lets its kept failures go before the
  // journal they call into is gone.
  void close() {
    if (queue_) queue_->drain();
    journal_.reset();
    preferences_.reset();
    queue_.reset();
  }
  // What the entry holds, or "none".
  std::string entry(const std::string& name) {
    std::optional<Json> value = journal_->read(name).value();
    return value ? value->dump() : "none";
  }

  testing::TempFolder folder_;
  std::shared_ptr<StorageFaults> faults_ = std::make_shared<StorageFaults>();
  FaultVfs vfs_{faults_};
  std::unique_ptr<WriteQueue> queue_;
  std::unique_ptr<PreferenceStore> preferences_;
  std::unique_ptr<Journal> journal_;
};

TEST_F(JournalKeptFailures, AFailedEntryIsWrittenAgainByEachTrigger) {
  struct Case {
    const char* trigger;
    std::chrono::milliseconds interval;
    std::function<void(Journal&, WriteQueue&)> run;
  };
  const Case cases[] = {
      {"the next journal write", kNoTimer,
       [](Journal& journal, WriteQueue&) { ASSERT_TRUE(journal.put("borvan.session", 1).ok()); }},
      {"the next queued write", kNoTimer,
       [](Journal&, WriteQueue& queue) {
         (void)queue.wait(queue.enqueue("record:k", [] { return Result<Unit>(Unit{}); }));
       }},
      {"a flush", kNoTimer, [](Journal&, WriteQueue& queue) { ASSERT_TRUE(queue.flush().ok()); }},
      {"the timer", std::chrono::milliseconds(20), [](Journal&, WriteQueue&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    open(c.interval);
    ASSERT_TRUE(journal_->put("work.session", "before").ok());
    ASSERT_TRUE(journal_->put("gone", "soon removed").ok());
    faults_->failWrites = true;
    EXPECT_FALSE(journal_->put("work.session", "typed while full").ok());
    EXPECT_FALSE(journal_->remove("gone").ok());
    EXPECT_EQ(queue_->state().pending, 2);
    EXPECT_TRUE(queue_->state().error.has_value());

    faults_->failWrites = false;
    c.run(*journal_, *queue_);
    EXPECT_EQ(describe(settlesAt(*queue_, kClean)), describe(kClean));
    EXPECT_EQ(entry("work.session"), "\"typed while full\"");
    EXPECT_EQ(entry("gone"), "none");
  }
}

TEST_F(JournalKeptFailures, ANewerWriteOfTheEntrySupersedesTheKeptOne) {
  struct Case {
    const char* newer;
    bool newerFails;
  };
  for (const Case& c : {Case{"succeeds", false}, Case{"fails too", true}}) {
    SCOPED_TRACE(c.newer);
    open(kNoTimer);
    faults_->failWrites = true;
    EXPECT_FALSE(journal_->put("work.session", "first").ok());
    faults_->failWrites = c.newerFails;
    EXPECT_EQ(journal_->put("work.session", "second").ok(), !c.newerFails);
    faults_->failWrites = false;
    ASSERT_TRUE(queue_->flush().ok());
    ASSERT_TRUE(queue_->flush().ok());
    EXPECT_EQ(entry("work.session"), "\"second\"");
    EXPECT_EQ(describe(queue_->state()), describe(kClean));
  }
}

// A large entry that still does not fit keeps its failure while a small
// write of another entry, or of a record, succeeds beside it.
TEST_F(JournalKeptFailures, ASuccessOfAnotherEntryOrRecordClearsNothing) {
  open(kNoTimer);
  std::string essay(200'000, 'e');
  ASSERT_TRUE(journal_->put("work.session", "before").ok());
  faults_->spaceLeft = 0;
  EXPECT_FALSE(journal_->put("work.session", essay).ok());
  // Room for small writes only; each write tries the essay again, which needs more.
  faults_->spaceLeft = 60'000;
  EXPECT_TRUE(journal_->put("borvan.session", "answer").ok());
  EXPECT_TRUE(queue_->wait(queue_->enqueue("record:k", [] { return Result<Unit>(Unit{}); })).ok());
  EXPECT_EQ(queue_->flush().failure().kind, "SQLITE_FULL");
  EXPECT_EQ(describe(queue_->state()), describe(kFailed));
  EXPECT_EQ(entry("work.session"), "\"before\"");

  faults_->spaceLeft = -1;
  ASSERT_TRUE(queue_->flush().ok());
  EXPECT_EQ(entry("work.session"), Json(essay).dump());
  EXPECT_EQ(describe(queue_->state()), describe(kClean));
}

}  // namespace
}  // namespace tavrin::store
