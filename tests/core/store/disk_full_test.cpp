#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "tests/support/exam_papers.hpp"
#include "tests/support/store_fixture.hpp"
#include "tests/support/work_papers.hpp"

namespace tavrin::testing {
namespace {

constexpr const char* kFull =
    "Local save failed: SQLITE_FULL: database or disk is full. Keep this window open and export your work.";

// A tmpfs of `size` mounted for the test (root only), and a filler file that
// takes every byte left on it until the test frees them.
class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& at, const char* size) : at_(at) {
    std::filesystem::create_directory(at_);
    std::string options = std::string("size=") + size + ",mode=0700";
    if (::mount("tavrin-test", at_.c_str(), "tmpfs", 0, options.c_str()) == 0)
      mounted_ = true;
    else
      refusal_ = std::strerror(errno);
  }
  // Unmounted however the test ends, before the temporary folder is removed.
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  // Why the disk could not be mounted; nothing when it was.
  const std::optional<std::string>& refusal() const { return refusal_; }
  const std::filesystem::path& path() const { return at_; }

  void fill() {
    int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    std::string page(4096, 'f');
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
  }
  // Gives back `bytes` of the filler: room for small writes only.
  void freeSome(std::uintmax_t bytes) {
    std::uintmax_t size = std::filesystem::file_size(filler());
    ASSERT_EQ(::truncate(filler().c_str(), static_cast<off_t>(size > bytes ? size - bytes : 0)), 0);
  }
  void freeAll() { std::filesystem::remove(filler()); }

 private:
  std::filesystem::path filler() const { return at_ / "filler"; }

  std::filesystem::path at_;
  bool mounted_ = false;
  std::optional<std::string> refusal_;
};

#define TAVRIN_MOUNT_OR_SKIP(disk)                                         \
  if ((disk).refusal())                                                    \
  GTEST_SKIP() << "cannot mount a small tmpfs here (" << *(disk).refusal() \
               << "); the full disk is covered by the storage-fault variant only"

// The ways the disk fills and frees in one run; `freeSome` may be missing
// where only all or nothing can be given back.
struct DiskSteps {
  std::function<void()> fill;
  std::function<void()> freeSome;
  std::function<void()> freeAll;
};

class DiskFull : public ::testing::Test {
 protected:
  static Answer call(api::Dispatcher& dispatcher, const std::string& operation, const Json& arguments) {
    return toAnswer(dispatcher.handle(api::Request{operation, arguments.dump(), {}}));
  }

  // The same story whichever way the disk fills up: what was stored stays,
  // the failure shows in the save state, later writes still run, and once
  // there is room again the next write stores the background write that
  // failed as well; only then is the message gone. The awaited write's
  // failure was its caller's answer and is not written again.
  void runScenario(const std::filesystem::path& dataFolder, std::shared_ptr<store::StorageFaults> faults,
                   const DiskSteps& disk) {
    Json essay = {{"essay", std::string(3000, 'e')}};
    Json notes = {{"notes", std::string(200000, 'n')}};
    {
      Engine engine(dataFolder, EngineSettings{nullptr, faults});
      api::Dispatcher dispatcher(engine);
      auto call = [&](const std::string& operation, const Json& arguments) {
        return DiskFull::call(dispatcher, operation, arguments);
      };
      ASSERT_TRUE(call("putRecord", {{"key", "work.session"}, {"value", essay}}).ok());
      std::string media(50000, 'm');
      ASSERT_TRUE(
          toAnswer(dispatcher.handle(api::Request{"putAsset", media, {{"id", "m1"}, {"type", "image/png"}}})).ok());

      disk.fill();
      Answer failed = call("putRecord", {{"key", "history:1"}, {"value", notes}});
      EXPECT_EQ(failed.error(), "SQLITE_FULL: database or disk is full");
      EXPECT_EQ(call("saveState", Json::object()).value, Json({{"pending", 0}, {"error", kFull}}));
      // The queue keeps going: a later write runs (and, with the disk still full, fails too).
      EXPECT_TRUE(call("putRecordInBackground", {{"key", "history:2"}, {"value", std::string(100000, 'x')}}).ok());
      EXPECT_EQ(call("flushWrites", Json::object()).error(), "SQLITE_FULL: database or disk is full");
      // The background write was acknowledged: it waits to be written again.
      EXPECT_EQ(call("saveState", Json::object()).value, Json({{"pending", 1}, {"error", kFull}}));

      disk.freeAll();
      EXPECT_TRUE(call("putRecord", {{"key", "history:3"}, {"value", 3}}).ok());
      EXPECT_EQ(call("saveState", Json::object()).value, Json({{"pending", 0}}));
      EXPECT_EQ(call("getRecord", {{"key", "work.session"}}).value, essay);
      EXPECT_EQ(call("getRecord", {{"key", "history:1"}}).value, nullptr);
    }
    // Nothing stored before the failure is lost, nor what was acknowledged, after a restart too.
    Engine engine(dataFolder);
    EXPECT_EQ(engine.store().getRecord("work.session").value(), essay);
    EXPECT_EQ(engine.store().getRecord("history:1").value(), std::nullopt);
    EXPECT_EQ(engine.store().getRecord("history:2").value(), Json(std::string(100000, 'x')));
    EXPECT_EQ(engine.store().getRecord("history:3").value(), Json(3));
    EXPECT_EQ(engine.store().getAssetBlob("asset:m1").value().bytes, std::string(50000, 'm'));
    EXPECT_EQ(integrityCheck(Engine::databaseFile(dataFolder)), "ok");
  }

  // An essay typed while the disk is full is answered at once, is written
  // once there is room, and is what a restart brings back; until it is
  // written the save state says so, whatever else succeeds meanwhile.
  void essayScenario(const std::filesystem::path& dataFolder, std::shared_ptr<store::StorageFaults> faults,
                     const DiskSteps& disk) {
    // Far larger than the room a partial freeing gives back.
    std::string typed = "Typed while the disk was full. " + std::string(1'500'000, 'w');
    {
      Engine engine(dataFolder, EngineSettings{nullptr, faults});
      api::Dispatcher dispatcher(engine);
      auto call = [&](const std::string& operation, const Json& arguments = Json::object()) {
        return DiskFull::call(dispatcher, operation, arguments);
      };
      ASSERT_TRUE(call("work.startWriting", {{"paper", writingPaper()}}).ok());
      ASSERT_TRUE(call("work.update", {{"patch", {{"essays", {"Before the disk filled.", ""}}}}}).ok());
      ASSERT_TRUE(call("exam.start", {{"paper", readingPaper()}, {"key", readingKey()}}).ok());
      ASSERT_TRUE(call("flushWrites").ok());

      disk.fill();
      Answer update = call("work.update", {{"patch", {{"essays", {typed, ""}}}}});
      ASSERT_TRUE(update.ok()) << update.error();
      EXPECT_EQ(update.value["state"]["session"]["essays"][0], typed);
      Json full = call("saveState").value;
      EXPECT_EQ(full["error"], kFull);
      EXPECT_GE(full["pending"], 1);

      if (disk.freeSome) {
        disk.freeSome();
        // Room for an answer, not for the essay: the answer's journal entry
        // is written, and its success clears nothing of the essay, which each
        // write tries again first. (Its queued copy may find the room taken
        // by that try; it is then kept like the essay.)
        ASSERT_TRUE(call("exam.answer", {{"n", 1}, {"value", "A"}}).ok());
        EXPECT_EQ(call("readJournal", {{"name", "borvan.session"}}).value["responses"]["1"], "A");
        EXPECT_EQ(call("flushWrites").error(), "SQLITE_FULL: database or disk is full");
        Json stillFull = call("saveState").value;
        EXPECT_EQ(stillFull["error"], kFull);
        EXPECT_GE(stillFull["pending"], 1);
        EXPECT_EQ(call("getRecord", {{"key", "work.session"}}).value["essays"][0], "Before the disk filled.");
        disk.freeAll();
        // Nothing more is asked of the engine: the queue's timer writes the essay.
      } else {
        disk.freeAll();
        // The next write, of another record, writes the essay again first.
        ASSERT_TRUE(call("exam.answer", {{"n", 1}, {"value", "A"}}).ok());
      }
      Json state = call("saveState").value;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (state != Json({{"pending", 0}}) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state = call("saveState").value;
      }
      EXPECT_EQ(state, Json({{"pending", 0}}));
      EXPECT_EQ(call("getRecord", {{"key", "work.session"}}).value["essays"][0], typed);
      EXPECT_EQ(call("readJournal", {{"name", "work.session"}}).value["essays"][0], typed);
      EXPECT_EQ(call("getRecord", {{"key", "borvan.session"}}).value["responses"]["1"], "A");
      EXPECT_TRUE(call("flushWrites").ok());
    }
    // A restart brings back the essay typed while the disk was full.
    Engine engine(dataFolder);
    api::Dispatcher dispatcher(engine);
    Answer restored = call(dispatcher, "hydrateWorkSession", Json::object());
    ASSERT_TRUE(restored.ok()) << restored.error();
    EXPECT_EQ(restored.value["state"]["session"]["essays"][0], typed);
    EXPECT_EQ(integrityCheck(Engine::databaseFile(dataFolder)), "ok");
  }
};

TEST_F(DiskFull, OnARealFileSystemThatRunsOutOfSpace) {
  TempFolder folder;
  SmallDisk disk(folder.path() / "small-disk", "4m");
  TAVRIN_MOUNT_OR_SKIP(disk);
  runScenario(disk.path() / "data", nullptr, {[&] { disk.fill(); }, nullptr, [&] { disk.freeAll(); }});
}

TEST_F(DiskFull, ThroughTheStorageFaultSetting) {
  TempFolder folder;
  auto faults = std::make_shared<store::StorageFaults>();
  runScenario(folder.path(), faults, {[&] { faults->spaceLeft = 0; }, nullptr, [&] { faults->spaceLeft = -1; }});
}

TEST_F(DiskFull, AnEssayTypedWhileTheDiskIsFullIsStoredOnceThereIsRoom) {
  TempFolder folder;
  SmallDisk disk(folder.path() / "small-disk", "8m");
  TAVRIN_MOUNT_OR_SKIP(disk);
  essayScenario(disk.path() / "data", nullptr,
                {[&] { disk.fill(); }, [&] { disk.freeSome(256 * 1024); }, [&] { disk.freeAll(); }});
}

// The storage faults give back all or nothing (a budget too small for the
// essay ends at its first refusal): here the room comes back whole, and the
// next write, an answer, writes the essay as well.
TEST_F(DiskFull, AnEssayTypedWhileWritesAreRefusedIsStoredOnceThereIsRoom) {
  TempFolder folder;
  auto faults = std::make_shared<store::StorageFaults>();
  essayScenario(folder.path(), faults, {[&] { faults->spaceLeft = 0; }, nullptr, [&] { faults->spaceLeft = -1; }});
}

}  // namespace
}  // namespace tavrin::testing
