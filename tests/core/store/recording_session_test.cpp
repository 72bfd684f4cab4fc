/*
 * Checks which whole numbers a recording header read from JSON may carry. Each row puts one number
 * into a header that is otherwise accepted and reads it with recordingSessionFromJson; an accepted
 * value must come back unchanged from toJson.
 */
#include "core/store/recording_session.hpp"

#include <gtest/gtest.h>

#include "core/common/json_reader.hpp"

namespace tavrin::store {
namespace {

Json header() {
  return {{"sessionId", "rec-1"}, {"examSessionId", "work-1"}, {"part", 2},
          {"questionId", "cue"},  {"question", "q"},           {"startedAt", 1000},
          {"updatedAt", 1500.5},  {"status", "recording"},     {"mimeType", "audio/webm"},
          {"timeslice", 500},     {"lastSequence", 3},         {"duration", 1.5},
          {"bytes", 24000}};
}

// Whole-number fields from outside: a value the store cannot hold exactly is
// refused instead of converted (beyond 2^63 the conversion is undefined).
TEST(RecordingSessionFromJson, RefusesWholeNumbersBeyondTheExactRange) {
  struct Case {
    const char* field;
    // Kept as text so that readJson chooses the number's type, as it would for outside input, and
    // not a C++ literal.
    const char* number;
    bool accepted;
  };
  // The upper limit is 2^53 - 1: 9007199254740991 passes and the next number is refused. The lower
  // limit depends on the field, since -1 passes for lastSequence but not for bytes.
  const Case cases[] = {
      {"lastSequence", "-1", true},
      {"lastSequence", "9007199254740991", true},
      {"bytes", "0", true},
      {"bytes", "-1", false},
      {"bytes", "-9007199254740991", false},
      {"lastSequence", "9007199254740992", false},
      {"lastSequence", "1e300", false},
      {"lastSequence", "-1e300", false},
      {"bytes", "9223372036854775807", false},
      {"bytes", "18446744073709551615", false},
      {"bytes", "1e19", false},
      {"bytes", "2.5", false},
  };
  for (const Case& c : cases) {
    Json value = header();
    value[c.field] = readJson(c.number).value();
    Result<RecordingSession> read = recordingSessionFromJson(value);
    EXPECT_EQ(read.ok(), c.accepted) << c.field << " = " << c.number;
    if (!c.accepted && !read.ok()) EXPECT_EQ(read.failure().message, std::string(c.field) + ": Invalid input");
    if (read.ok()) EXPECT_EQ(toJson(read.value())[c.field], value[c.field]) << c.field << " = " << c.number;
  }
}

}  // namespace
}  // namespace tavrin::store
