// The test-only clock seam: test.advanceClock moves the engine's time source
// forward on both readings, and the exam clock with it.
#include <gtest/gtest.h>

#include "api/test_clock_operations.hpp"
#include "core/store/offset_time_source.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

// Members are built in this order and destroyed in reverse: time_ wraps base_, engine_ takes the
// address of time_, and dispatcher_ works on engine_. Moving one up would hand out something not
// yet built.
class TestClock : public ::testing::Test {
 protected:
  Answer call(const std::string& operation, const Json& arguments = Json::object()) {
    return toAnswer(dispatcher_.handle(api::Request{operation, arguments.dump(), {}}));
  }

  ManualTime base_;
  store::OffsetTimeSource time_{base_};
  TempFolder folder_;
  Engine engine_{folder_.path(), EngineSettings{&time_}};
  api::Dispatcher dispatcher_{engine_};
};

TEST_F(TestClock, IsUnknownUntilRegistered) {
  Answer unknown = call("test.advanceClock", {{"ms", 1}});
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.message, "Unknown operation: test.advanceClock");
}

TEST_F(TestClock, MovesBothReadingsAndTheExamClock) {
  api::registerTestClockOperations(dispatcher_, engine_, time_);
  int64_t start = call("clockNow").value;
  ASSERT_EQ(start, base_.wall);

  // The cases share one running clock, so they add up: after 0, 300'000 and 1.0 the reading is
  // start + 300'001, and the refusals that follow must leave it there. The number 1.0 passes as
  // whole although it is written as a fraction.
  struct Case {
    Json ms;
    int64_t moved;  // -1: refused with `message`
    const char* message;
  };
  const Case cases[] = {
      {0, 0, ""},
      {300'000, 300'000, ""},
      {1.0, 1, ""},
      {-1, -1, "The argument ms must be a whole number of 0 or more."},
      {0.5, -1, "The argument ms must be a whole number of 0 or more."},
      {"5", -1, "The argument ms must be a whole number of 0 or more."},
      {nullptr, -1, "Missing argument: ms"},
      {9'007'199'254'740'991, -1, "The clock cannot be moved past the year 9999."},
  };
  int64_t expected = start;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms.dump());
    int64_t wall = time_.wallMilliseconds();
    int64_t monotonic = time_.monotonicMilliseconds();
    // A null case stands for leaving ms out, so an empty object is sent and the answer is about a
    // missing argument, not a wrong one.
    Answer answer = call("test.advanceClock", c.ms.is_null() ? Json::object() : Json{{"ms", c.ms}});
    if (c.moved < 0) {
      EXPECT_EQ(answer.status, 400);
      EXPECT_EQ(answer.message, c.message);
    } else {
      expected += c.moved;
      EXPECT_EQ(answer.value, expected);
    }
    // A refusal must not move either reading, so -1 counts as no movement here.
    int64_t moved = c.moved < 0 ? 0 : c.moved;
    EXPECT_EQ(time_.wallMilliseconds(), wall + moved);
    EXPECT_EQ(time_.monotonicMilliseconds(), monotonic + moved);
    EXPECT_EQ(call("clockNow").value, expected);
  }
}

}  // namespace
}  // namespace tavrin::testing
