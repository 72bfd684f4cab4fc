#include <gtest/gtest.h>
#include <sys/mount.h>

#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <functional>

#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

constexpr const char* kFull =
    "Local save failed: SQLITE_FULL: database or disk is full. Keep this window open and export your work.";

// The same story whichever way the disk fills up: what was stored stays, the
// failure shows in the save state, later writes still run, and the first
// success once there is room again clears the message.
class DiskFull : public ::testing::Test {
 protected:
  void runScenario(const std::filesystem::path& dataFolder, std::shared_ptr<store::StorageFaults> faults,
                   const std::function<void()>& fillDisk, const std::function<void()>& freeSpace) {
    Json essay = {{"essay", std::string(3000, 'e')}};
    {
      Engine engine(dataFolder, EngineSettings{nullptr, faults});
      api::Dispatcher dispatcher(engine);
      auto call = [&](const std::string& operation, const Json& arguments) {
        return toAnswer(dispatcher.handle(api::Request{operation, arguments.dump(), {}}));
      };
      ASSERT_TRUE(call("putRecord", {{"key", "work.session"}, {"value", essay}}).ok());
      std::string media(50000, 'm');
      ASSERT_TRUE(
          toAnswer(dispatcher.handle(api::Request{"putAsset", media, {{"id", "m1"}, {"type", "image/png"}}})).ok());

      fillDisk();
      Answer failed = call("putRecord", {{"key", "history:1"}, {"value", {{"notes", std::string(200000, 'n')}}}});
      EXPECT_EQ(failed.error(), "SQLITE_FULL: database or disk is full");
      EXPECT_EQ(call("saveState", Json::object()).value, Json({{"pending", 0}, {"error", kFull}}));
      // The queue keeps going: a later write runs (and, with the disk still full, fails too).
      EXPECT_TRUE(call("putRecordInBackground", {{"key", "history:2"}, {"value", std::string(100000, 'x')}}).ok());
      EXPECT_EQ(call("flushWrites", Json::object()).error(), "SQLITE_FULL: database or disk is full");

      freeSpace();
      EXPECT_TRUE(call("putRecord", {{"key", "history:3"}, {"value", 3}}).ok());
      EXPECT_EQ(call("saveState", Json::object()).value, Json({{"pending", 0}}));
      EXPECT_EQ(call("getRecord", {{"key", "work.session"}}).value, essay);
      EXPECT_EQ(call("getRecord", {{"key", "history:1"}}).value, nullptr);
    }
    // Nothing stored before the failure is lost, after a restart too.
    Engine engine(dataFolder);
    EXPECT_EQ(engine.store().getRecord("work.session").value(), essay);
    EXPECT_EQ(engine.store().getRecord("history:3").value(), Json(3));
    EXPECT_EQ(engine.store().getAssetBlob("asset:m1").value().bytes, std::string(50000, 'm'));
    EXPECT_EQ(integrityCheck(Engine::databaseFile(dataFolder)), "ok");
  }
};

TEST_F(DiskFull, OnARealFileSystemThatRunsOutOfSpace) {
  TempFolder folder;
  std::filesystem::path mountPoint = folder.path() / "small-disk";
  std::filesystem::create_directory(mountPoint);
  if (::mount("tavrin-test", mountPoint.c_str(), "tmpfs", 0, "size=4m,mode=0700") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "); the full disk is covered by the storage-fault variant only";
  // Unmounted however the test ends, before the temporary folder is removed.
  struct Unmount {
    std::filesystem::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mountPoint};
  std::filesystem::path filler = mountPoint / "filler";
  auto fillDisk = [&] {
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    std::string page(4096, 'f');
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
  };
  auto freeSpace = [&] { std::filesystem::remove(filler); };
  runScenario(mountPoint / "data", nullptr, fillDisk, freeSpace);
}

TEST_F(DiskFull, ThroughTheStorageFaultSetting) {
  TempFolder folder;
  auto faults = std::make_shared<store::StorageFaults>();
  runScenario(
      folder.path(), faults, [&] { faults->spaceLeft = 0; }, [&] { faults->spaceLeft = -1; });
}

}  // namespace
}  // namespace tavrin::testing
