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

TEST_F(RunningSessionRecordTest, NothingStoredLoadsAsNothing) { EXPECT_FALSE(record().load().value().has_value()); }

}  // namespace
}  // namespace tavrin::store
