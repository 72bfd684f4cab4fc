/*
 * Checks the options a session starts with, builds the session as one JSON object, and changes
 * that object in place afterwards. Options not given stay empty through reading, so their defaults
 * are chosen in one place, when the session is built. The functions that change a session answer
 * whether they changed anything, and rely on the fields laid down at its start. Times are in
 * milliseconds, and the presence of `pausedAt` is what marks a session as paused.
 */
#include "core/objective/exam_session.hpp"

#include <algorithm>

#include "core/common/numbers.hpp"
#include "core/content/schema_reader.hpp"
#include "core/store/stored_faults.hpp"

namespace tavrin::objective {

namespace {

Failure badOption(const char* name, const char* rule) {
  return Failure::error(std::string("The argument options.") + name + " must be " + rule + ".");
}

Result<std::optional<std::string>> textOption(const Json& options, const char* name) {
  auto it = options.find(name);
  // An absent option is left empty, but one present as null is refused, since null is not text.
  if (it == options.end()) return std::optional<std::string>();
  if (!it->is_string()) return badOption(name, "text");
  return std::optional<std::string>(it->get<std::string>());
}

Result<std::optional<std::int64_t>> integerOption(const Json& options, const char* name) {
  auto it = options.find(name);
  if (it == options.end()) return std::optional<std::int64_t>();
  std::optional<std::int64_t> n = content::wholeNumber(*it);
  if (!n) return badOption(name, "a whole number");
  return n;
}

}  // namespace

Result<SessionStartOptions> readStartOptions(const Json* options) {
  SessionStartOptions read;
  // No options at all reads as every option absent, so newExamSession applies its defaults.
  if (!options || options->is_null()) return read;
  if (!options->is_object()) return Failure::error("The argument options must be an object.");
  read.mode = TAVRIN_TRY(textOption(*options, "mode"));
  if (read.mode && *read.mode != "practice" && *read.mode != "mock")
    return badOption("mode", "\"practice\" or \"mock\"");
  if (auto it = options->find("untimed"); it != options->end()) {
    if (!it->is_boolean()) return badOption("untimed", "true or false");
    read.untimed = it->get<bool>();
  }
  read.libraryId = TAVRIN_TRY(textOption(*options, "libraryId"));
  read.book = TAVRIN_TRY(textOption(*options, "book"));
  read.testNumber = TAVRIN_TRY(integerOption(*options, "testNumber"));
  read.mockRunId = TAVRIN_TRY(textOption(*options, "mockRunId"));
  read.currentQuestion = TAVRIN_TRY(integerOption(*options, "currentQuestion"));
  read.audioIndex = TAVRIN_TRY(integerOption(*options, "audioIndex"));
  if (auto it = options->find("audioOffset"); it != options->end()) {
    if (!store::isFiniteNumber(*it)) return badOption("audioOffset", "a number");
    read.audioOffset = it->get<double>();
  }
  return read;
}

std::int64_t firstQuestion(const Json& paper) {
  const Json& parts = paper["parts"];
  if (parts.empty() || parts[0]["groups"].empty()) return 1;
  const Json& group = parts[0]["groups"][0];
  // A group of this type gives its numbers as a `range`, not question by question: [21, 22] starts
  // at 21.
  if (group["type"] == "mcq-multi") return group["range"][0].get<std::int64_t>();
  return group["questions"][0]["n"].get<std::int64_t>();
}

Json newExamSession(const Json& paper, const Json& key, const SessionStartOptions& options, std::string id,
                    std::int64_t now, double volume) {
  Json session = Json::object();
  session["id"] = std::move(id);
  session["mode"] = options.mode.value_or("mock");
  session["startedAt"] = now;
  session["lastSeen"] = now;
  // The duration is in seconds and `now` in milliseconds: 3600 seconds from 1,000,000 end at
  // 4,600,000. An untimed session gets an end too.
  session["endsAt"] = now + 1000 * paper["durationSeconds"].get<std::int64_t>();
  session["untimed"] = options.untimed.value_or(false);
  session["test"] = paper;
  session["key"] = key;
  session["responses"] = Json::object();
  session["flagged"] = Json::array();
  session["highlights"] = Json::array();
  session["notes"] = Json::array();
  // The fallback is worked out even when the option is given, so the paper's first group must be
  // readable either way.
  session["currentQuestion"] = options.currentQuestion.value_or(firstQuestion(paper));
  session["timeSpent"] = Json::object();
  const Json& parts = paper["parts"];
  session["activePart"] = parts.empty() ? Json(1) : parts[0]["part"];
  // Stays -1 unless a listening paper lists audio.
  Json audioPart = -1;
  if (paper["type"] == "listening" && paper.contains("audio") && !paper["audio"].empty())
    audioPart = paper["audio"][0]["part"];
  session["audioPart"] = audioPart;
  session["audioIndex"] = options.audioIndex.value_or(0);
  if (options.audioOffset) {
    session["audioOffset"] = *options.audioOffset;
  } else {
    session["audioOffset"] = 0;
  }
  session["volume"] = volume;
  // These fields are left out when not given, rather than stored as null.
  if (options.libraryId) session["libraryId"] = *options.libraryId;
  if (options.book) session["book"] = *options.book;
  if (options.testNumber) session["testNumber"] = *options.testNumber;
  if (options.mockRunId) session["mockRunId"] = *options.mockRunId;
  return session;
}

std::string responseName(std::int64_t n) { return std::to_string(n); }

bool setResponse(Json& session, std::int64_t n, const Json& value) {
  Json& responses = session["responses"];
  std::string name = responseName(n);
  // Null clears an answer by removing its name; clearing one that was never given reports no
  // change.
  if (value.is_null()) return responses.erase(name) > 0;
  auto it = responses.find(name);
  if (it != responses.end() && *it == value) return false;
  responses[name] = value;
  return true;
}

bool toggleFlag(Json& session, std::int64_t n) {
  Json& flagged = session["flagged"];
  // Compared as doubles, so a stored 5.0 matches question 5.
  auto it = std::find_if(flagged.begin(), flagged.end(), [n](const Json& f) { return f.get<double>() == n; });
  if (it != flagged.end()) {
    flagged.erase(it);
    return true;
  }
  flagged.push_back(n);
  // Keeps the flags in question order: adding 5 to [3, 9] gives [3, 5, 9].
  std::stable_sort(flagged.begin(), flagged.end(),
                   [](const Json& a, const Json& b) { return a.get<double>() < b.get<double>(); });
  return true;
}

bool setField(Json& session, const char* field, Json value) {
  Json& current = session[field];
  if (current == value) return false;
  current = std::move(value);
  return true;
}

// The first call marks the pause and the second ends it, moving the end later by the time paused:
// an end of 5,000,000, paused from 2,000,000 to 2,300,000, becomes 5,300,000. Outside practice
// mode nothing changes.
bool togglePause(Json& session, std::int64_t now) {
  if (session["mode"] != "practice") return false;
  auto paused = session.find("pausedAt");
  if (paused == session.end()) {
    session["pausedAt"] = now;
    return true;
  }
  // Worked out before the erase, which removes the field `paused` points at.
  double endsAt = session["endsAt"].get<double>() + (static_cast<double>(now) - paused->get<double>());
  session.erase("pausedAt");
  // Both stored numbers are only known to be finite.
  session["endsAt"] = wholeMilliseconds(endsAt);
  return true;
}

}  // namespace tavrin::objective
