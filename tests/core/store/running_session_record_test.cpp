#include "core/store/running_session_record.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/engine.hpp"

namespace tavrin::store {
namespace {

class RunningSessionRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("tavrin-running-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    engine_ = std::make_unique<Engine>(folder_);
  }
  void TearDown() override {
    engine_.reset();
    std::filesystem::remove_all(folder_);
  }
  RunningSessionRecord record() { return {engine_->store(), engine_->journal(), "borvan.session"}; }

  std::filesystem::path folder_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(RunningSessionRecordTest, JournalWinsOverTheDatabaseCopy) {
  ASSERT_TRUE(engine_->store().putRecord("borvan.session", Json{{"answer", "old"}}).ok());
  ASSERT_TRUE(engine_->journal().put("borvan.session", Json{{"answer", "new"}}).ok());
  EXPECT_EQ(record().load().value(), Json({{"answer", "new"}}));
}

TEST_F(RunningSessionRecordTest, SaveReachesBothCopiesAndClearLeavesNull) {
  RunningSessionRecord session = record();
  session.save(Json{{"n", 1}});
  EXPECT_EQ(engine_->journal().read("borvan.session").value(), Json({{"n", 1}}));
  EXPECT_EQ(engine_->store().getRecord("borvan.session").value(), Json({{"n", 1}}));

  ASSERT_TRUE(session.clear().ok());
  EXPECT_FALSE(engine_->journal().read("borvan.session").value().has_value());
  EXPECT_EQ(engine_->store().getRecord("borvan.session").value(), Json(nullptr));
  EXPECT_EQ(session.load().value(), Json(nullptr));
}

// A position saved several times a second reaches both copies later, from the
// queue; whatever happens meanwhile, neither copy may go back to it.
TEST_F(RunningSessionRecordTest, AFrequentChangeNeverOverwritesANewerCopy) {
  // A hold no slow machine outlasts between two steps; flushing ends it.
  RunningSessionRecord session(engine_->store(), engine_->journal(), "borvan.session", std::chrono::hours(1));
  session.save(Json{{"offset", 0}});
  // Landed first: a copy still waiting would be replaced by the next one,
  // which would then be due at once.
  ASSERT_TRUE(engine_->store().flushWrites().ok());
  session.saveSoon(Json{{"offset", 1}});
  session.saveSoon(Json{{"offset", 2}});
  // Not yet in the journal: that write waits for newer copies.
  EXPECT_EQ(engine_->journal().read("borvan.session").value(), Json({{"offset", 0}}));
  ASSERT_TRUE(engine_->store().flushWrites().ok());
  EXPECT_EQ(engine_->journal().read("borvan.session").value(), Json({{"offset", 2}}));
  EXPECT_EQ(engine_->store().getRecord("borvan.session").value(), Json({{"offset", 2}}));

  // An ordinary change after it, with another record's write in between so
  // the held write is no longer the last one queued and may run at any moment.
  session.saveSoon(Json{{"offset", 3}});
  engine_->store().putRecordInBackground("meta:other", Json(true));
  session.save(Json{{"offset", 3}, {"answer", "kept"}});
  ASSERT_TRUE(engine_->store().flushWrites().ok());
  EXPECT_EQ(session.load().value(), Json({{"offset", 3}, {"answer", "kept"}}));
  EXPECT_EQ(engine_->store().getRecord("borvan.session").value(), Json({{"offset", 3}, {"answer", "kept"}}));

  // A session discarded while a position waits stays discarded.
  session.saveSoon(Json{{"offset", 4}});
  session.discard();
  ASSERT_TRUE(engine_->store().flushWrites().ok());
  EXPECT_FALSE(engine_->journal().read("borvan.session").value().has_value());
  EXPECT_EQ(session.load().value(), Json(nullptr));
}

TEST_F(RunningSessionRecordTest, NothingStoredLoadsAsNothing) { EXPECT_FALSE(record().load().value().has_value()); }

}  // namespace
}  // namespace tavrin::store
