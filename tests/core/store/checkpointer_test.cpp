#include "core/store/checkpointer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/engine.hpp"
#include "core/store/storage_faults.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::store {
namespace {

using testing::TempFolder;

constexpr std::chrono::seconds kGenerous{120};
constexpr std::uintmax_t kWalHeader = 32;
constexpr std::uintmax_t kFrameHeader = 24;
constexpr std::uintmax_t kPage = 4096;
const std::string kBlock(24000, 'r');

// Holds every fsync of one database file (a checkpoint's) from the moment it
// is armed until it is let go, and says when one is being held.
class HeldCheckpoint {
 public:
  explicit HeldCheckpoint(std::filesystem::path file) : file_(std::move(file)) {}
  void install(StorageFaults& faults) {
    faults.beforeDatabaseSync = [this](const std::string& name) {
      if (std::filesystem::path(name) != file_) return;
      std::unique_lock lock(mutex_);
      if (!armed_) return;
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return !armed_; });
    };
  }
  void arm() {
    set([this] { armed_ = true; });
  }
  void letGo() {
    set([this] { armed_ = false; });
  }
  bool waitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kGenerous, [this] { return held_; });
  }

 private:
  void set(const std::function<void()>& change) {
    {
      std::lock_guard lock(mutex_);
      change();
    }
    changed_.notify_all();
  }
  std::filesystem::path file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool held_ = false;
};

// Work on a thread of its own whose end the test can wait for.
class Background {
 public:
  explicit Background(std::function<void()> work)
      : thread_([this, work = std::move(work)] {
          work();
          std::lock_guard lock(mutex_);
          done_ = true;
          ended_.notify_all();
        }) {}
  ~Background() { thread_.join(); }
  bool waitUntilDone(std::chrono::seconds limit = kGenerous) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, limit, [this] { return done_; });
  }
  bool done() {
    std::lock_guard lock(mutex_);
    return done_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

std::uintmax_t logBytes(const std::filesystem::path& database) {
  std::error_code missing;
  std::uintmax_t size = std::filesystem::file_size(database.string() + "-wal", missing);
  return missing ? 0 : size;
}

// The checkpointer on a connection of its own, with strict commits of one
// recording block each, as the recording store makes them.
class CheckpointerOnAConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    held_.install(*faults_);
    connection_ = Connection::open(file_, vfs_.name()).value();
    ASSERT_TRUE(connection_->exec("CREATE TABLE blocks (n INTEGER PRIMARY KEY, bytes BLOB)").ok());
    checkpointer_ = std::make_unique<Checkpointer>(*connection_, file_, vfs_.name());
  }
  void TearDown() override {
    // A failed test may leave the checkpoint held; closing must not wait on it.
    held_.letGo();
    checkpointer_.reset();
    connection_.reset();
  }
  Result<Unit> append(int n) {
    return connection_->transaction(Durability::Strict, [&]() -> Result<Unit> {
      Query insert = TAVRIN_TRY(connection_->query("INSERT INTO blocks (n, bytes) VALUES (?1, ?2)"));
      return insert.bind(1, static_cast<int64_t>(n)).bindBlob(2, kBlock).run();
    });
  }

  TempFolder folder_;
  std::filesystem::path file_ = folder_.path() / "blocks.sqlite";
  std::shared_ptr<StorageFaults> faults_ = std::make_shared<StorageFaults>();
  FaultVfs vfs_{faults_};
  HeldCheckpoint held_{file_};
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<Checkpointer> checkpointer_;
};

// Appends that never pause, with the checkpoint held: the commit that takes
// the log to its bound waits for a pass, so the log never grows past the
// bound and one commit, and starts again once the pass has run.
TEST_F(CheckpointerOnAConnection, ALogAtItsBoundHoldsTheNextCommitUntilAPassHasRun) {
  held_.arm();
  // Enough blocks to fill the log twice over if nothing held them back.
  const int blocks = static_cast<int>(2 * Checkpointer::kLogBoundPages * kPage / kBlock.size());
  std::atomic<int> appended{0};
  std::atomic<std::uintmax_t> largestLog{0};
  std::atomic<bool> failed{false};
  Background appender([&] {
    for (int n = 0; n < blocks; ++n) {
      if (!append(n).ok()) failed = true;
      largestLog = std::max<std::uintmax_t>(largestLog, logBytes(file_));
      ++appended;
    }
  });
  ASSERT_TRUE(held_.waitUntilHeld());
  auto limit = std::chrono::steady_clock::now() + kGenerous;
  while (checkpointer_->commitsHeld() == 0 && !appender.done() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(checkpointer_->commitsHeld(), 1u);
  EXPECT_FALSE(appender.done()) << "every block was appended while the checkpoint was held";
  held_.letGo();
  ASSERT_TRUE(appender.waitUntilDone());

  EXPECT_FALSE(failed);
  EXPECT_EQ(appended, blocks);
  // One block is a few pages; the log may hold the bound and one commit.
  std::uintmax_t bound = kWalHeader + (Checkpointer::kLogBoundPages + 16) * (kPage + kFrameHeader);
  EXPECT_LE(largestLog.load(), bound);
}

// The recording store's checkpoint runs beside its appends: a block stored
// while a checkpoint is under way is stored at once, and so is one stored
// while the engine closes during that checkpoint.
class RecordingCheckpoint : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> open() {
    EngineSettings settings;
    settings.faults = faults_;
    return std::make_unique<Engine>(folder_.path(), settings);
  }
  static RecordingSession header() {
    RecordingSession header;
    header.sessionId = "r";
    header.examSessionId = "exam";
    header.part = 2;
    header.questionId = "2:0";
    header.question = "Describe a journey you remember.";
    header.startedAt = header.updatedAt = 1'700'000'000'000;
    header.status = "recording";
    header.mimeType = "audio/wav";
    header.sampleRate = 24000;
    return header;
  }
  static Result<RecordingSession> append(Engine& engine, int sequence) {
    return engine.recordings().appendRecordingChunk(
        {"r", sequence, 1'700'000'000'000.0 + 500 * sequence, 0.5, 0.5 * (sequence + 1), kBlock});
  }
  // Appends until a checkpoint is held and answers how many blocks it
  // stored, those that made the checkpoint due included.
  int appendUntilACheckpointIsHeld(Engine& engine) {
    held_.arm();
    int stored = 0;
    std::atomic<bool> failed{false};
    Background appender([&] {
      // The threshold is met well within half a log of the bound's length.
      const int most = static_cast<int>(Checkpointer::kLogBoundPages * kPage / kBlock.size() / 2);
      const std::uintmax_t due = (Checkpointer::kCheckpointPages + 16) * (kPage + kFrameHeader);
      while (stored < most && logBytes(Engine::databaseFile(folder_.path())) <= due) {
        if (!append(engine, stored).ok()) failed = true;
        ++stored;
      }
    });
    bool done = appender.waitUntilDone();
    EXPECT_TRUE(done) << "an append waited for the checkpoint";
    EXPECT_TRUE(held_.waitUntilHeld());
    if (!done) held_.letGo();
    EXPECT_FALSE(failed);
    return stored;
  }

  TempFolder folder_;
  std::shared_ptr<StorageFaults> faults_ = std::make_shared<StorageFaults>();
  HeldCheckpoint held_{Engine::databaseFile(folder_.path())};
  void SetUp() override { held_.install(*faults_); }
  void TearDown() override { held_.letGo(); }
};

TEST_F(RecordingCheckpoint, BlocksAreStoredWhileACheckpointIsUnderWay) {
  std::unique_ptr<Engine> engine = open();
  ASSERT_TRUE(engine->recordings().createRecording(header()).ok());
  int stored = appendUntilACheckpointIsHeld(*engine);

  std::atomic<int> failures{0};
  Background more([&] {
    for (int i = 0; i < 50; ++i)
      if (!append(*engine, stored + i).ok()) ++failures;
  });
  EXPECT_TRUE(more.waitUntilDone()) << "an append waited for the checkpoint";
  held_.letGo();
  ASSERT_TRUE(more.waitUntilDone());
  EXPECT_EQ(failures, 0);
  engine.reset();

  engine = open();
  auto recovered = engine->recordings().recoverRecordings();
  ASSERT_TRUE(recovered.ok());
  ASSERT_EQ(recovered.value().size(), 1u);
  EXPECT_EQ(recovered.value()[0].lastSequence, stored + 49);
  EXPECT_EQ(testing::integrityCheck(Engine::databaseFile(folder_.path())), "ok");
}

TEST_F(RecordingCheckpoint, TheEngineClosesCleanlyDuringACheckpoint) {
  std::unique_ptr<Engine> engine = open();
  ASSERT_TRUE(engine->recordings().createRecording(header()).ok());
  int stored = appendUntilACheckpointIsHeld(*engine);

  // The close waits for the pass under way, then checkpoints the rest itself.
  Background closing([&] { engine.reset(); });
  held_.letGo();
  ASSERT_TRUE(closing.waitUntilDone());
  EXPECT_EQ(logBytes(Engine::databaseFile(folder_.path())), 0u) << "the log outlived a clean close";

  engine = open();
  auto recovered = engine->recordings().recoverRecordings();
  ASSERT_TRUE(recovered.ok());
  ASSERT_EQ(recovered.value().size(), 1u);
  EXPECT_EQ(recovered.value()[0].lastSequence, stored - 1);
  EXPECT_EQ(testing::integrityCheck(Engine::databaseFile(folder_.path())), "ok");
}

}  // namespace
}  // namespace tavrin::store
