/*
 * Checks how exam time is read while the wall clock is changed under it. ManualTime lets a test
 * pass time and move the wall separately: readings follow a forward jump, keep counting through a
 * backward one and hold rather than fall. Reanchoring lifts the clock to a stored time that lies
 * ahead and tells whether the wall seems to have been set back.
 */
#include "core/store/exam_clock.hpp"

#include <gtest/gtest.h>

#include "tests/support/store_fixture.hpp"

namespace tavrin::store {
namespace {

using tavrin::testing::ManualTime;

TEST(ExamClock, SettingTheWallClockBackDoesNotStopExamTime) {
  ManualTime time;
  ExamClock clock(time);
  int64_t start = clock.clockNow();
  time.pass(10'000);
  time.wall -= 3'600'000;
  EXPECT_EQ(clock.clockNow(), start + 10'000);
  time.pass(1'000);
  EXPECT_EQ(clock.clockNow(), start + 11'000);
}

TEST(ExamClock, SettingTheWallClockForwardMovesExamTimeWithIt) {
  ManualTime time;
  ExamClock clock(time);
  int64_t start = clock.clockNow();
  time.wall += 600'000;
  EXPECT_EQ(clock.clockNow(), start + 600'000);
  time.pass(1'000);
  EXPECT_EQ(clock.clockNow(), start + 601'000);
}

TEST(ExamClock, ReadingsNeverGoBackwards) {
  ManualTime time;
  ExamClock clock(time);
  time.wall += 5'000;
  int64_t ahead = clock.clockNow();
  // No time has passed and the wall is back where it began, so the reading must hold at the 5,000
  // already given out.
  time.wall -= 5'000;
  EXPECT_EQ(clock.clockNow(), ahead);
}

TEST(ExamClock, ReanchoringTellsAWallClockThatWasSetBack) {
  struct Case {
    int64_t storedAhead;
    // The flag turns between 2,000 and 2,001 ahead, but the clock moves in both cases: a stored
    // time 1,500 ahead gives false and is still the next reading. One 60,000 behind changes
    // nothing.
    bool rolledBack;
  } cases[] = {{1'500, false}, {2'000, false}, {2'001, true}, {2'500, true}, {-60'000, false}};
  for (const Case& c : cases) {
    ManualTime time;
    ExamClock clock(time);
    int64_t stored = time.wall + c.storedAhead;
    EXPECT_EQ(clock.reanchorClock(stored), c.rolledBack) << c.storedAhead;
    int64_t expected = std::max(stored, time.wall);
    EXPECT_EQ(clock.clockNow(), expected) << c.storedAhead;
    time.pass(250);
    EXPECT_EQ(clock.clockNow(), expected + 250) << c.storedAhead;
  }
}

// A stored time comes from a file; at the ends of int64_t the comparison with
// the wall clock would overflow, so it is first taken into the range of times.
TEST(ExamClock, AStoredTimeOutsideTheRangeOfTimesIsTakenAtItsNearerEnd) {
  struct Case {
    int64_t stored;
    bool rolledBack;
    int64_t reading;  // -1: the wall clock's
  } cases[] = {{INT64_MIN, false, -1}, {-1, false, -1}, {INT64_MAX, true, 253402300799999}};
  for (const Case& c : cases) {
    ManualTime time;
    ExamClock clock(time);
    EXPECT_EQ(clock.reanchorClock(c.stored), c.rolledBack) << c.stored;
    EXPECT_EQ(clock.clockNow(), c.reading < 0 ? time.wall : c.reading) << c.stored;
  }
}

}  // namespace
}  // namespace tavrin::store
