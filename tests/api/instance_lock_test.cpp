// The single-instance lock: a second engine on a folder is refused before it
// opens anything, and the pages of one engine take turns under leases.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/store/instance_lock.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

// The same text is expected from both locks, the one on the folder and the one between pages, so a
// caller sees one message for either.
constexpr const char* kAlreadyOpen = "Already open in another window";

// The names go into a set because a directory is listed in no fixed order. Subfolders appear by
// name but are not entered.
std::set<std::string> filesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The dispatcher is a parameter because one test talks to two engines on the same folder.
Answer callOn(api::Dispatcher& dispatcher, const std::string& operation, const Json& arguments = Json::object()) {
  return toAnswer(dispatcher.handle(api::Request{operation, arguments.dump(), {}}));
}

TEST(FolderLock, ASecondEngineIsRefusedWithoutOpeningAnyFileOfTheFolder) {
  TempFolder folder;
  {
    // The lock is held directly, without a first engine, so any other file in the folder could
    // only come from the second one. It is released at the end of the inner block.
    Result<store::InstanceLock> held = store::InstanceLock::acquire(folder.path());
    ASSERT_TRUE(held.ok()) << held.failure().message;
    // Construction succeeds even without the lock. The engine reports the refusal through
    // `ownsDataFolder` and `lockRefusal`.
    Engine second(folder.path());
    EXPECT_FALSE(second.ownsDataFolder());
    EXPECT_EQ(second.lockRefusal()->message, kAlreadyOpen);
    EXPECT_EQ(filesIn(folder.path()), std::set<std::string>{"instance.lock"});
  }
  Engine afterwards(folder.path());
  EXPECT_TRUE(afterwards.ownsDataFolder());
}

TEST(FolderLock, EveryDataOperationOfARefusedEngineAnswersTheRefusal) {
  TempFolder folder;
  Engine first(folder.path());
  api::Dispatcher firstDispatcher(first);
  // Stored before the second engine exists, so the last line of the test can tell whether the
  // refused putRecord, which sends 2, has changed it.
  ASSERT_TRUE(callOn(firstDispatcher, "putRecord", {{"key", "kept"}, {"value", 1}}).ok());

  Engine second(folder.path());
  api::Dispatcher dispatcher(second);
  second.releaseWaiters();  // nothing to release, nothing to reach
  // Even an unknown operation gets the refusal, so the lock is checked before the name is reported
  // as unknown.
  for (const char* operation :
       {"instance.acquire", "hydrateExamStore", "hydrateWorkSession", "sweepUnreferencedAssets", "flushWrites",
        "getRecord", "putRecord", "exam.setContrast", "link", "noSuchOperation"}) {
    Answer answer = callOn(dispatcher, operation, {{"owner", "tab"}, {"page", "p"}, {"key", "kept"}, {"value", 2}});
    EXPECT_EQ(answer.error(), std::string("Error: ") + kAlreadyOpen) << operation;
  }
  // Rules that need no stored data still answer.
  EXPECT_TRUE(callOn(dispatcher, "bandForScore", {{"raw", 30}, {"total", 40}, {"section", "reading"}}).ok());
  EXPECT_EQ(callOn(firstDispatcher, "getRecord", {{"key", "kept"}}).value, 1);
}

class PageLock : public ::testing::Test {
 protected:
  Answer acquire(const std::string& owner, const std::string& page) {
    return callOn(dispatcher_, "instance.acquire", {{"owner", owner}, {"page", page}});
  }
  Answer release(const std::string& owner, const std::string& page) {
    return callOn(dispatcher_, "instance.release", {{"owner", owner}, {"page", page}});
  }

  // The order of these members matters: the engine is given the folder's path and the address of
  // the clock, and the dispatcher refers to the engine. Members are destroyed in reverse, so each
  // outlives its users.
  TempFolder folder_;
  ManualTime time_;
  Engine engine_{folder_.path(), EngineSettings{&time_, nullptr}};
  api::Dispatcher dispatcher_{engine_};
};

TEST_F(PageLock, OneTabAtATimeAReloadKeepsItAndALapsedLeaseFreesIt) {
  Answer granted = acquire("tab-a", "a1");
  ASSERT_TRUE(granted.ok()) << granted.error();
  // The length is read from the answer, so the steps below hold for any lease over a minute.
  int64_t lease = granted.value["leaseMilliseconds"];
  EXPECT_GT(lease, 60'000) << "a hidden tab renews about once a minute";

  EXPECT_EQ(acquire("tab-b", "b1").error(), std::string("Error: ") + kAlreadyOpen);
  EXPECT_TRUE(acquire("tab-a", "a2").ok()) << "a reload of the same tab";
  time_.pass(lease - 1);
  EXPECT_TRUE(acquire("tab-a", "a2").ok()) << "a renewal in time";
  // With a lease of L, the renewal at L - 1 moves the end to 2L - 1. This step reaches 2L - 2,
  // still held, and the next millisecond reaches the end itself, which already counts as lapsed.
  time_.pass(lease - 1);
  EXPECT_FALSE(acquire("tab-b", "b1").ok()) << "the renewal extended the lease";
  time_.pass(1);
  EXPECT_TRUE(acquire("tab-b", "b1").ok()) << "the lease ran out";
  EXPECT_FALSE(acquire("tab-a", "a2").ok()) << "the lapsed tab has lost it";
}

TEST_F(PageLock, OnlyThePageThatHoldsTheLockCanReleaseIt) {
  ASSERT_TRUE(acquire("tab-a", "a1").ok());
  ASSERT_TRUE(acquire("tab-a", "a2").ok());  // a reload: the new page took over
  // The unloaded page's release arrives late, and other tabs' releases are ignored.
  EXPECT_TRUE(release("tab-a", "a1").ok());
  // The page is right but the owner is wrong, so both must match. A release that does not match
  // still answers ok and simply changes nothing.
  EXPECT_TRUE(release("tab-b", "a2").ok());
  EXPECT_FALSE(acquire("tab-b", "b1").ok());

  EXPECT_TRUE(release("tab-a", "a2").ok());
  EXPECT_TRUE(acquire("tab-b", "b1").ok());

  // The window's host frees the lock of a page whose process has ended.
  engine_.pageLock().releaseAll();
  EXPECT_TRUE(acquire("tab-c", "c1").ok());
}

TEST_F(PageLock, RefusesIdsThatAreNotShortText) {
  // One character over the limit of 100.
  const std::string tooLong(101, 'x');
  for (const Json& owner : {Json(nullptr), Json(""), Json(7), Json(tooLong)}) {
    Answer answer = callOn(dispatcher_, "instance.acquire", {{"owner", owner}, {"page", "p"}});
    EXPECT_EQ(answer.message, "The argument owner must be a non-empty text of at most 100 characters.") << owner.dump();
  }
  EXPECT_EQ(callOn(dispatcher_, "instance.acquire", {{"owner", "tab"}}).message, "Missing argument: page");
}

}  // namespace
}  // namespace tavrin::testing
