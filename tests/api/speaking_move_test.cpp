// Moving a Speaking test on (work.moveOn) through the dispatcher, with the
// engine's clock in the test's hands: the next question while a part's time
// lasts, the stages in their order with their own times, and the finish.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/work_fixture.hpp"

namespace tavrin::testing {
namespace {

// Drives work.moveOn on a short paper: three Part 1 questions and two Part 3 questions, so the
// last indexes the cases rely on are 2 and 1. Changing the paper's lists means changing those
// cases.
class SpeakingMove : public WorkFixture {
 protected:
  static Json paper() {
    return {{"title", "Speaking 2"},
            {"part1", {"Where do you live?", "Do you work or study?", "Do you like music?"}},
            {"cueCard", "Describe a place you like."},
            {"part3", {"Why do people travel?", "Is travel getting easier?"}}};
  }
  // Each call starts a new session, also over one still running, which lets the table tests begin
  // every case afresh.
  Json start(const char* mode = "practice") {
    return state("work.startSpeaking", {{"paper", paper()}, {"options", {{"mode", mode}}}})["session"];
  }
  uint64_t version() { return value("work.state")["version"]; }
  int64_t now() { return value("clockNow"); }
};

TEST_F(SpeakingMove, EachRuleInOneChange) {
  struct Case {
    const char* name;
    const char* stage;
    int index;
    // Zero or less means the time is used up, while 1 ms left still counts as time: the Part 3 row
    // with 1 moves to the next question.
    int64_t endsIn;  // the stage's end, from now
    const char* movesTo;
    int indexAfter;
    int64_t endsInAfter;  // -1: the end is kept
  };
  // A new stage gets its full time from the moment of the move and time left over is dropped:
  // preparation left with 30'000 to go gives Part 2 120'000, not 150'000. A move within a part
  // keeps the part's end.
  const Case cases[] = {
      {"next Part 1 question", "part1", 0, 1000, "part1", 1, -1},
      {"last Part 1 question", "part1", 2, 200'000, "prep", 0, 60'000},
      {"Part 1 time used up", "part1", 0, 0, "prep", 0, 60'000},
      {"preparation", "prep", 0, 30'000, "part2", 0, 120'000},
      {"preparation time used up", "prep", 0, -5000, "part2", 0, 120'000},
      {"Part 2", "part2", 0, 60'000, "part3", 0, 300'000},
      {"next Part 3 question", "part3", 0, 1, "part3", 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    // Moves the clock off the session's start, so an end counted from startedAt instead of from
    // the move would be 7000 too early and fail.
    time_.pass(7000);
    int64_t at = now();
    Json before =
        state("work.update",
              {{"patch", {{"stage", c.stage}, {"questionIndex", c.index}, {"endsAt", at + c.endsIn}}}})["session"];
    // Read after the patch, so that the difference below is the move's alone: one move, one new
    // version.
    uint64_t versionBefore = version();

    Json answer = value("work.moveOn");
    Json session = answer["state"]["session"];
    EXPECT_EQ(answer["version"], versionBefore + 1);
    EXPECT_EQ(session["stage"], c.movesTo);
    EXPECT_EQ(session["questionIndex"], c.indexAfter);
    EXPECT_EQ(session["endsAt"], c.endsInAfter < 0 ? before["endsAt"].get<int64_t>() : at + c.endsInAfter);
    EXPECT_EQ(session["finished"], false);
    // Nothing else of the session changes.
    Json rest = session;
    // Puts the old values of the three fields back into a copy; comparing whole objects then
    // catches a change to any other field.
    for (const char* changed : {"stage", "questionIndex", "endsAt"}) {
      rest[changed] = before[changed];
    }
    EXPECT_EQ(rest, before);
    // The journal has the move at once, before the flush; the stored copy is compared only after
    // flushWrites has waited for it.
    EXPECT_EQ(journal(), session);
    ASSERT_TRUE(value("flushWrites").is_null());
    EXPECT_EQ(stored(), session);
    // The id is the part's number and the question's index, such as "1:1" for the second Part 1
    // question. Preparation and Part 2 share part 2, so both give "2:0".
    EXPECT_EQ(answer["state"]["speaking"]["questionId"], std::to_string(session["stage"] == "part1"   ? 1
                                                                        : session["stage"] == "part3" ? 3
                                                                                                      : 2) +
                                                             ":" + std::to_string(c.indexAfter));
  }
}

TEST_F(SpeakingMove, TheLastMoveFinishesTheTestAndFilesHistory) {
  struct Case {
    const char* name;
    const char* stage;
    int index;
    int64_t endsIn;
  };
  const Case cases[] = {
      {"last Part 3 question", "part3", 1, 100'000},
      {"Part 3 time used up", "part3", 0, 0},
      {"a stored stage done", "done", 0, 100'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string id = start()["id"];
    int64_t at = now();
    state("work.update", {{"patch", {{"stage", c.stage}, {"questionIndex", c.index}, {"endsAt", at + c.endsIn}}}});
    // Sets the finish apart from the patch, so completedAt must be the time of the move. The first
    // case still has 99'750 left and finishes because its question is the last.
    time_.pass(250);
    Json finished = state("work.moveOn")["session"];
    EXPECT_EQ(finished["finished"], true);
    // Finishing sets the flag and leaves the stage where it was.
    EXPECT_EQ(finished["stage"], c.stage);
    EXPECT_EQ(finished["completedAt"], at + 250);
    EXPECT_EQ(value("getRecord", {{"key", "history:" + id}})["work"], finished);
    // No flush comes first: a finish is already in the database when it answers, unlike the moves
    // between stages, and its journal entry is gone.
    EXPECT_EQ(stored(), finished);
    EXPECT_EQ(journal(), nullptr);
  }
}

// Part 1's five minutes are shared by its questions: running out during the
// second one skips the third and goes straight to preparation.
TEST_F(SpeakingMove, PartOneTimeRunsOutDuringTheSecondQuestion) {
  Json started = start();
  time_.pass(100'000);
  EXPECT_EQ(state("work.moveOn")["session"]["questionIndex"], 1);
  time_.pass(200'000);  // exactly the end of Part 1
  Json moved = state("work.moveOn")["session"];
  EXPECT_EQ(moved["stage"], "prep");
  EXPECT_EQ(moved["questionIndex"], 0);
  // The clock now stands at the start plus 100'000 and 200'000, the whole of Part 1, and
  // preparation adds its own 60'000.
  EXPECT_EQ(moved["endsAt"], started["startedAt"].get<int64_t>() + 300'000 + 60'000);
}

TEST_F(SpeakingMove, ASessionThatCannotMoveAnswersItsStateUnchanged) {
  EXPECT_EQ(state("work.moveOn")["session"], nullptr);  // none

  state("work.startWriting", {{"paper", writingPaper()}});
  uint64_t before = version();
  Json answer = value("work.moveOn");
  // An unchanged version shows that nothing was published, which an equal session alone would not
  // prove.
  EXPECT_EQ(answer["version"], before);
  EXPECT_EQ(answer["state"]["session"]["kind"], "writing");

  start();
  Json finished = state("work.finish")["session"];
  before = version();
  answer = value("work.moveOn");
  EXPECT_EQ(answer["version"], before);
  EXPECT_EQ(answer["state"]["session"], finished);
}

TEST_F(SpeakingMove, AFailedFinishKeepsTheLastQuestionAndIsRetried) {
  start("mock");
  state("work.update", {{"patch", {{"stage", "part3"}, {"questionIndex", 1}}}});
  // Empties the queue of earlier writes, so the failure below belongs to the finish itself.
  ASSERT_TRUE(value("flushWrites").is_null());
  Json running = session();
  faults_->failWrites = true;
  Answer failed = call("work.moveOn");
  faults_->failWrites = false;
  EXPECT_EQ(failed.kind, "SQLITE_IOERR");
  EXPECT_EQ(session(), running);
  EXPECT_EQ(journal(), running);
  // The retry can work only because the failed finish left the session running, in memory and in
  // the journal.
  EXPECT_EQ(state("work.moveOn")["session"]["finished"], true);
}

}  // namespace
}  // namespace tavrin::testing
