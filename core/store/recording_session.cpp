/*
 * Converts a recording's header to and from JSON. Reading takes one field at a time through small
 * typed readers, and the first field that is missing or of the wrong kind ends the conversion with
 * a failure naming it, so a partly filled header is never returned. Writing leaves out the
 * optional fields that are absent, and reading accepts their absence.
 */
#include "core/store/recording_session.hpp"

#include <cmath>

namespace tavrin::store {

// The bound of 2^53 keeps the cast to int64_t defined and the integer exact: 10.0 becomes 10,
// while 10.5 and 2^53 itself stay floating-point.
Json numberJson(double number) {
  if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9007199254740992.0)
    return static_cast<int64_t>(number);
  return number;
}

Json toJson(const RecordingSession& header) {
  Json value = Json::object();
  value["sessionId"] = header.sessionId;
  value["examSessionId"] = header.examSessionId;
  if (header.testId) value["testId"] = *header.testId;
  value["part"] = numberJson(header.part);
  value["questionId"] = header.questionId;
  value["question"] = header.question;
  value["startedAt"] = numberJson(header.startedAt);
  value["updatedAt"] = numberJson(header.updatedAt);
  value["status"] = header.status;
  value["mimeType"] = header.mimeType;
  if (header.sampleRate) value["sampleRate"] = numberJson(*header.sampleRate);
  value["timeslice"] = numberJson(header.timeslice);
  value["lastSequence"] = header.lastSequence;
  value["duration"] = numberJson(header.duration);
  value["bytes"] = header.bytes;
  return value;
}

namespace {

Failure invalid(const char* field) { return Failure::error(std::string(field) + ": Invalid input"); }

Result<std::string> text(const Json& value, const char* field) {
  auto it = value.find(field);
  if (it == value.end() || !it->is_string()) return invalid(field);
  return it->get<std::string>();
}

Result<double> number(const Json& value, const char* field) {
  auto it = value.find(field);
  if (it == value.end() || !it->is_number() || !std::isfinite(it->get<double>())) return invalid(field);
  return it->get<double>();
}

// Whole numbers the interface can hold exactly; anything larger would not
// survive the round trip through the store's JSON, and beyond 2^63 the
// conversion itself has no defined result.
constexpr double kLargestExactInteger = 9007199254740991.0;

// A whole number written as 4.0 is accepted as 4, while 4.5 is refused. The range is tested before
// the cast, which needs a value that fits.
Result<int64_t> integer(const Json& value, const char* field) {
  double n = TAVRIN_TRY(number(value, field));
  if (std::trunc(n) != n || std::fabs(n) > kLargestExactInteger) return invalid(field);
  return static_cast<int64_t>(n);
}

}  // namespace

Result<RecordingSession> recordingSessionFromJson(const Json& value) {
  if (!value.is_object()) return Failure::error("(root): Invalid input");
  RecordingSession header;
  header.sessionId = TAVRIN_TRY(text(value, "sessionId"));
  header.examSessionId = TAVRIN_TRY(text(value, "examSessionId"));
  // Only leaving the key out means there is no test; a null or a number under it fails like any
  // required text.
  if (value.contains("testId")) header.testId = TAVRIN_TRY(text(value, "testId"));
  header.part = TAVRIN_TRY(number(value, "part"));
  header.questionId = TAVRIN_TRY(text(value, "questionId"));
  header.question = TAVRIN_TRY(text(value, "question"));
  header.startedAt = TAVRIN_TRY(number(value, "startedAt"));
  header.updatedAt = TAVRIN_TRY(number(value, "updatedAt"));
  header.status = TAVRIN_TRY(text(value, "status"));
  // The store compares the status with these exact words, so another spelling must not get in.
  if (header.status != "recording" && header.status != "completed" && header.status != "interrupted")
    return invalid("status");
  header.mimeType = TAVRIN_TRY(text(value, "mimeType"));
  if (value.contains("sampleRate")) header.sampleRate = TAVRIN_TRY(number(value, "sampleRate"));
  header.timeslice = TAVRIN_TRY(number(value, "timeslice"));
  header.lastSequence = TAVRIN_TRY(integer(value, "lastSequence"));
  header.duration = TAVRIN_TRY(number(value, "duration"));
  header.bytes = TAVRIN_TRY(integer(value, "bytes"));
  return header;
}

}  // namespace tavrin::store
