#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::objective {

// What a starter may set on a new session beyond the paper and key: the
// library screen, the setup pages and the mock coordinator each pass their own.
struct SessionStartOptions {
  std::optional<std::string> mode;  // "practice" or "mock"
  std::optional<bool> untimed;
  std::optional<std::string> libraryId;
  std::optional<std::string> book;
  std::optional<std::int64_t> testNumber;
  std::optional<std::string> mockRunId;
  // A starter may also place the candidate; the paper's own start otherwise.
  std::optional<std::int64_t> currentQuestion;
  std::optional<std::int64_t> audioIndex;
  std::optional<double> audioOffset;
};

// Reads the options argument; absent or null is no option. A field of the
// wrong type is refused here, because the session it would make could not be
// loaded again after a restart.
Result<SessionStartOptions> readStartOptions(const Json* options);

// A new running session (an `ExamSession` document) for a validated paper and
// key, started at `now` on the exam clock.
Json newExamSession(const Json& paper, const Json& key, const SessionStartOptions& options, std::string id,
                    std::int64_t now, double volume);

// The question the candidate starts on: the first declared number of the
// first group of the first part (an "mcq-multi" range's start), else 1.
std::int64_t firstQuestion(const Json& paper);

// Edits of a running session. Each answers whether the session changed, so an
// edit that changes nothing is neither stored nor published.
bool setResponse(Json& session, std::int64_t n, const Json& value);
bool toggleFlag(Json& session, std::int64_t n);
bool setField(Json& session, const char* field, Json value);
// Practice only: starts a pause, or ends it and moves the end by its length.
bool togglePause(Json& session, std::int64_t now);

// The decimal text a question number is stored under.
std::string responseName(std::int64_t n);

}  // namespace tavrin::objective
