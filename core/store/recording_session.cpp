#include "core/store/recording_session.hpp"

#include <cmath>

#include "core/common/numbers.hpp"
#include "core/store/wav_file.hpp"

namespace tavrin::store {

Json numberJson(double number) {
  if (std::optional<int64_t> whole = exactWholeNumber(number)) return *whole;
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

Result<double> time(const Json& value, const char* field) {
  double n = TAVRIN_TRY(number(value, field));
  if (!isTime(n)) return invalid(field);
  return n;
}

// Whole numbers within [min, 2^53 − 1]; larger ones would not survive the
// trip back to the interface, and converting them would be undefined.
Result<int64_t> integer(const Json& value, const char* field, int64_t min) {
  auto it = value.find(field);
  std::optional<int64_t> n = it == value.end() ? std::nullopt : wholeNumber(*it);
  if (!n || *n < min) return invalid(field);
  return *n;
}

Result<double> sampleRate(const Json& value, const char* field) {
  double n = TAVRIN_TRY(number(value, field));
  if (!wavSampleRate(n)) return invalid(field);
  return n;
}

}  // namespace

Result<RecordingSession> recordingSessionFromJson(const Json& value) {
  if (!value.is_object()) return Failure::error("(root): Invalid input");
  RecordingSession header;
  header.sessionId = TAVRIN_TRY(text(value, "sessionId"));
  header.examSessionId = TAVRIN_TRY(text(value, "examSessionId"));
  if (value.contains("testId")) header.testId = TAVRIN_TRY(text(value, "testId"));
  header.part = TAVRIN_TRY(number(value, "part"));
  header.questionId = TAVRIN_TRY(text(value, "questionId"));
  header.question = TAVRIN_TRY(text(value, "question"));
  header.startedAt = TAVRIN_TRY(time(value, "startedAt"));
  header.updatedAt = TAVRIN_TRY(time(value, "updatedAt"));
  header.status = TAVRIN_TRY(text(value, "status"));
  if (header.status != "recording" && header.status != "completed" && header.status != "interrupted")
    return invalid("status");
  header.mimeType = TAVRIN_TRY(text(value, "mimeType"));
  if (value.contains("sampleRate")) header.sampleRate = TAVRIN_TRY(sampleRate(value, "sampleRate"));
  header.timeslice = TAVRIN_TRY(number(value, "timeslice"));
  header.lastSequence = TAVRIN_TRY(integer(value, "lastSequence", -1));
  header.duration = TAVRIN_TRY(number(value, "duration"));
  header.bytes = TAVRIN_TRY(integer(value, "bytes", 0));
  return header;
}

}  // namespace tavrin::store
