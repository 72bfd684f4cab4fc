#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::store {

// The header of one recording, kept in `recordingSessions`.
struct RecordingSession {
  std::string sessionId;
  std::string examSessionId;
  std::optional<std::string> testId;
  double part = 0;
  std::string questionId;
  std::string question;
  double startedAt = 0;
  double updatedAt = 0;
  std::string status;  // "recording", "completed" or "interrupted"
  std::string mimeType;
  std::optional<double> sampleRate;
  double timeslice = 500;
  int64_t lastSequence = -1;
  double duration = 0;
  int64_t bytes = 0;
};

// One block of a recording, kept in `recordingChunks`.
struct RecordingChunk {
  std::string sessionId;
  int64_t sequence = 0;
  double timestamp = 0;
  double duration = 0;
  double endTime = 0;
  std::string blob;
};

Json toJson(const RecordingSession& header);
// Reads a header as the interface sends it; a fault reads "<field>: Invalid input".
Result<RecordingSession> recordingSessionFromJson(const Json& value);

// Numbers that happen to be whole are written as integers, the way the
// interface's own numbers print (10, not 10.0).
Json numberJson(double number);

}  // namespace tavrin::store
