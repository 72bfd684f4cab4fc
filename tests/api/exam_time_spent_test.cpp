// The time a running session counts on each question: charged to the question
// that was current with every stored change, never while paused, kept up to
// the last stored change across a restart, and shown per part and as the
// longest questions once marked.
#include <gtest/gtest.h>

#include "core/objective/time_spent_display.hpp"
#include "tests/support/exam_fixture.hpp"

namespace tavrin::testing {
namespace {

using ExamTimeSpent = ExamFixture;

TEST_F(ExamTimeSpent, EachQuestionIsChargedTheTimeItWasCurrent) {
  start();
  time_.pass(10'000);
  Json moved = state("exam.setCurrentQuestion", {{"n", 5}})["session"];
  EXPECT_EQ(moved["timeSpent"], Json({{"1", 10'000}}));
  // An answer is a stored change too: the time so far is the current question's.
  time_.pass(4'000);
  EXPECT_EQ(state("exam.answer", {{"n", 5}, {"value", "TRUE"}})["session"]["timeSpent"]["5"], 4'000);
  time_.pass(6'000);
  value("exam.setCurrentQuestion", {{"n", 1}});
  time_.pass(3'000);
  Json spent = state("exam.setCurrentQuestion", {{"n", 2}})["session"]["timeSpent"];
  EXPECT_EQ(spent, Json({{"1", 13'000}, {"5", 10'000}}));
  // The journal holds the same counts as the state.
  EXPECT_EQ(journal()["timeSpent"], spent);
}

TEST_F(ExamTimeSpent, AnEditThatChangesNothingChargesNothing) {
  start();
  time_.pass(5'000);
  Json before = state("exam.setCurrentQuestion", {{"n", 1}});
  EXPECT_FALSE(before["session"].contains("timeSpent") && before["session"]["timeSpent"].contains("1"));
}

TEST_F(ExamTimeSpent, PausedTimeBelongsToNoQuestion) {
  start({{"mode", "practice"}});
  time_.pass(2'000);
  value("exam.togglePause");
  time_.pass(60'000);
  value("exam.togglePause");
  time_.pass(3'000);
  Json session = state("exam.setCurrentQuestion", {{"n", 6}})["session"];
  EXPECT_EQ(session["timeSpent"], Json({{"1", 5'000}}));
}

TEST_F(ExamTimeSpent, ARestartKeepsTheTimeUpToTheLastStoredChangeAndCountsNoneTwice) {
  start();
  time_.pass(7'000);
  value("exam.setCurrentQuestion", {{"n", 2}});
  time_.pass(4'000);
  value("exam.checkpoint");
  // Spent after the last stored change: lost with the crash.
  time_.pass(9'000);
  close();
  time_.pass(30'000);
  ASSERT_TRUE(restart().ok());
  EXPECT_EQ(session()["timeSpent"], Json({{"1", 7'000}, {"2", 4'000}}));
  time_.pass(2'000);
  Json spent = state("exam.setCurrentQuestion", {{"n", 3}})["session"]["timeSpent"];
  EXPECT_EQ(spent, Json({{"1", 7'000}, {"2", 6'000}}));
}

TEST_F(ExamTimeSpent, ATimedSessionStopsCountingAtItsEndAndAnUntimedOneDoesNot) {
  // The paper runs 1,200 seconds; the candidate stays 50 seconds longer.
  const std::pair<bool, int64_t> cases[] = {{false, 1'200'000}, {true, 1'250'000}};
  for (const auto& [untimed, counted] : cases) {
    SCOPED_TRACE(untimed);
    start({{"untimed", untimed}});
    value("exam.setCurrentQuestion", {{"n", 4}});
    time_.pass(1'250'000);
    Json spent = state("exam.submit", {{"endedBy", "time"}})["session"]["timeSpent"];
    EXPECT_EQ(spent, Json({{"4", counted}}));
  }
}

TEST_F(ExamTimeSpent, TheResultAndTheHistoryShowTimePerPartAndTheLongestQuestions) {
  start();
  // Part 1 holds questions 1 to 4, part 2 questions 5 and 6; question 3 is
  // never current.
  const std::pair<int, int64_t> visits[] = {{2, 190'000}, {4, 5'000}, {5, 61'000}, {6, 9'500}, {1, 1'000}};
  time_.pass(30'000);
  for (const auto& [n, ms] : visits) {
    value("exam.setCurrentQuestion", {{"n", n}});
    time_.pass(ms);
  }
  Json finished = state("exam.submit", {{"endedBy", "manual"}});
  Json expected = Json::parse(R"({"parts": [{"part": 1, "time": "03:46"}, {"part": 2, "time": "01:10"}],
    "longest": [{"n": 2, "time": "3:10"}, {"n": 5, "time": "1:01"}, {"n": 1, "time": "0:31"},
                {"n": 6, "time": "0:09"}, {"n": 4, "time": "0:05"}]})");
  EXPECT_EQ(finished["reportDisplay"]["timeSpent"], expected);
  EXPECT_FALSE(finished["session"]["timeSpent"].contains("3"));

  Json review = value("historyEntry", {{"id", finished["session"]["id"]}});
  EXPECT_EQ(review["review"]["timeSpent"], expected);
}

TEST(TimeSpentDisplay, NoQuestionVisitedShowsZerosAndAnOlderSessionNothing) {
  Json report = Json::parse(R"({"questions": [{"n": 1, "part": 1}, {"n": 2, "part": 2}],
    "parts": [{"part": 1}, {"part": 2}]})");
  Json display = objective::timeSpentDisplay({{"timeSpent", {{"2", 0}, {"9", 4'000}}}}, report);
  EXPECT_EQ(display, Json::parse(R"({"parts": [{"part": 1, "time": "00:00"}, {"part": 2, "time": "00:00"}],
    "longest": []})"));
  EXPECT_TRUE(objective::timeSpentDisplay(Json::object(), report).is_null());
  EXPECT_TRUE(objective::timeSpentDisplay({{"timeSpent", Json::object()}}, Json::object()).is_null());
}

TEST(TimeSpentDisplay, MinutesAndSeconds) {
  const std::tuple<int64_t, bool, const char*> cases[] = {
      {0, true, "00:00"},         {999, true, "00:00"}, {190'000, true, "03:10"}, {190'999, false, "3:10"},
      {4'500'000, true, "75:00"}, {-5, false, "0:00"},  {59'000, false, "0:59"},  {600'000, false, "10:00"},
  };
  for (const auto& [ms, two, text] : cases) EXPECT_EQ(objective::minutesAndSeconds(ms, two), text) << ms;
}

}  // namespace
}  // namespace tavrin::testing
