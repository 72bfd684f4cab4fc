#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "tests/support/library_fixture.hpp"

namespace tavrin::testing {
namespace {

constexpr const char* kMarker = "meta:library-legacy-cleanup-v2";

using LegacyCleanup = StoreFixture;

const char* const kRetired[] = {"original-demo", "qa-original-40", "qa-recording-stress", "qa-speaking-thirteen",
                                "qa-five-1",     "qa-five-2",      "qa-five-3",           "qa-five-4",
                                "qa-five-5"};

TEST_F(LegacyCleanup, RemovesTheRetiredEntriesOnceAndKeepsTheUsersOwn) {
  for (const char* id : kRetired) ASSERT_TRUE(call("saveToLibrary", {{"value", speakingPackage(id)}}).ok());
  ASSERT_TRUE(call("saveToLibrary", {{"value", speakingPackage("qa-five-6")}}).ok());
  ASSERT_TRUE(call("saveToLibrary", {{"value", speakingPackage("mine")}}).ok());

  Json listed = value("listLibrary");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["id"], "mine");
  EXPECT_EQ(listed[1]["id"], "qa-five-6");
  EXPECT_EQ(value("getRecord", {{"key", kMarker}}), "done");

  // The demonstration package imported afterwards is the user's and stays,
  // in this engine and in the next one on the same folder.
  ASSERT_TRUE(call("saveToLibrary", {{"value", speakingPackage("original-demo")}}).ok());
  EXPECT_EQ(value("listLibrary").size(), 3u);
  open();
  EXPECT_TRUE(call("cleanLegacyLibrary").ok());
  EXPECT_EQ(value("listLibrary").size(), 3u);
}

struct SessionCase {
  const char* name;
  const char* key;  // the record and journal name
  Json stored;      // null: no stored record
  Json journalled;  // null: no journal entry
  bool removed;
};

Json work(const Json& libraryId, const Json& finished) {
  return {{"id", "w1"}, {"libraryId", libraryId}, {"finished", finished}};
}
Json exam(const Json& libraryId, const Json& id) { return {{"id", id}, {"libraryId", libraryId}}; }

const SessionCase kSessions[] = {
    {"unfinished work of a retired test in both copies", "work.session", work("qa-five-2", false),
     work("qa-five-2", false), true},
    {"finished work stays", "work.session", work("qa-five-2", true), work("qa-five-2", true), false},
    {"work without an explicit false stays", "work.session", Json{{"libraryId", "qa-five-2"}}, nullptr, false},
    {"only the stored copy", "work.session", work("qa-five-3", false), nullptr, true},
    {"only the journal copy", "work.session", nullptr, work("original-demo", false), true},
    {"copies of different tests stay", "work.session", work("qa-five-2", false), work("mine", false), false},
    {"work of the user's own test stays", "work.session", work("mine", false), work("mine", false), false},
    {"an objective session of a retired test", "borvan.session", exam("qa-original-40", "s1"),
     exam("qa-original-40", "s1"), true},
    {"an objective session without an id stays", "borvan.session", exam("qa-original-40", ""), nullptr, false},
    {"a library id that is not text stays", "borvan.session", exam(Json::array({"qa-five-1"}), "s1"), nullptr, false},
};

TEST_F(LegacyCleanup, RemovesARunningSessionOnlyWhenEveryCopyBelongsToARetiredTest) {
  for (const SessionCase& c : kSessions) {
    SCOPED_TRACE(c.name);
    sql("DELETE FROM records");
    call("removeJournal", {{"name", c.key}});
    call("saveToLibrary", {{"value", speakingPackage("qa-five-2")}});
    if (!c.stored.is_null()) call("putRecord", {{"key", c.key}, {"value", c.stored}});
    if (!c.journalled.is_null()) call("putJournal", {{"name", c.key}, {"value", c.journalled}});
    open();  // a fresh engine, as at start-up

    ASSERT_TRUE(call("cleanLegacyLibrary").ok());
    Json stored = value("getRecord", {{"key", c.key}});
    Json journalled = value("readJournal", {{"name", c.key}});
    EXPECT_EQ(stored, c.removed ? Json(nullptr) : c.stored);
    EXPECT_EQ(journalled, c.removed ? Json(nullptr) : c.journalled);
    EXPECT_EQ(value("getRecord", {{"key", "library:qa-five-2"}}), nullptr);
  }
}

TEST_F(LegacyCleanup, ACleanedRunningSessionRecordCountsAsNoSession) {
  call("putRecord", {{"key", "borvan.session"}, {"value", nullptr}});
  call("putJournal", {{"name", "borvan.session"}, {"value", exam("qa-five-4", "s1")}});
  ASSERT_TRUE(call("cleanLegacyLibrary").ok());
  EXPECT_EQ(value("readJournal", {{"name", "borvan.session"}}), nullptr);
}

TEST_F(LegacyCleanup, AFailedRunLeavesTheMarkerUnsetAndTheNextCallRunsAgain) {
  call("saveToLibrary", {{"value", speakingPackage("qa-five-1")}});
  faults_->failWrites = true;
  EXPECT_EQ(call("listLibrary").error(), "SQLITE_IOERR: disk I/O error");
  faults_->failWrites = false;
  open();
  EXPECT_EQ(value("getRecord", {{"key", kMarker}}), nullptr);
  EXPECT_EQ(value("listLibrary"), Json::array());
  EXPECT_EQ(value("getRecord", {{"key", kMarker}}), "done");
}

// The exam and work stores start up side by side, each running the clean-up
// first: callers that arrive while a run is under way wait for it and share
// its outcome, a failure included.
TEST_F(LegacyCleanup, ConcurrentCallersShareOneRunAndItsOutcome) {
  content::Library& library = engine_->library();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // A queued write that holds the queue, so the run waits in its first step.
  auto holder = engine_->writeQueue().enqueue("record:test-hold", [released]() -> Result<Unit> {
    released.wait();
    return Unit{};
  });

  std::vector<std::future<Result<Unit>>> callers;
  for (int i = 0; i < 4; ++i)
    callers.push_back(std::async(std::launch::async, [&library] { return library.cleanLegacyLibrary(); }));
  // Let every caller arrive before the run can go on; the run cannot end
  // while the queue is held, so all of them find it in progress.
  while (library.cleanupRunsStarted() == 0) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  faults_->failWrites = true;
  release.set_value();

  for (auto& caller : callers) {
    Result<Unit> outcome = caller.get();
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.failure().message, "disk I/O error");
  }
  EXPECT_EQ(library.cleanupRunsStarted(), 1u);
  (void)engine_->writeQueue().wait(holder);

  faults_->failWrites = false;
  EXPECT_TRUE(library.cleanLegacyLibrary().ok());
  EXPECT_EQ(library.cleanupRunsStarted(), 2u);
}

}  // namespace
}  // namespace tavrin::testing
