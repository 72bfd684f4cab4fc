#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/common/result.hpp"
#include "core/store/asset_ref.hpp"
#include "core/store/local_database.hpp"
#include "core/store/recording_session.hpp"
#include "core/store/write_queue.hpp"

namespace tavrin::store {

inline constexpr const char* kChunkMismatch =
    "Recording chunk sequence/status mismatch; existing audio was not overwritten.";
// A header written before rates were checked may hold one no WAV file can carry.
inline constexpr const char* kInvalidSampleRate = "Recording has an invalid sample rate. Existing data was retained.";

// The columns of a stored header, in the order readRecordingHeader reads them.
inline constexpr const char* kRecordingHeaderColumns =
    "sessionId, examSessionId, testId, part, questionId, question, startedAt, updatedAt, status, mimeType, "
    "sampleRate, timeslice, lastSequence, duration, bytes";
// One header as the store reads it from a row of those columns.
RecordingSession readRecordingHeader(const Query& row);

// Spoken answers, stored block by block as they are spoken. Every transaction
// that changes a recording is committed durably before it reports success,
// so a crash loses only audio that was never acknowledged.
class RecordingStore {
 public:
  using WallClock = std::function<double()>;

  RecordingStore(LocalDatabase& database, WriteQueue& queue, WallClock wallClock)
      : database_(database), queue_(queue), wallClock_(std::move(wallClock)) {}

  Result<Unit> createRecording(const RecordingSession& header);
  Result<RecordingSession> appendRecordingChunk(const RecordingChunk& chunk);
  Result<Unit> completeRecording(const std::string& id);
  Result<std::vector<RecordingSession>> recoverRecordings();
  Result<std::vector<RecordingSession>> recordingsForExam(const std::string& examSessionId);
  Result<MediaBlob> assembleRecording(const std::string& id);
  Result<Unit> deleteRecording(const std::string& id);

 private:
  // Recording transactions run after the record writes queued before them,
  // as every transaction outside the queue does.
  Result<Connection*> connectionAfterQueuedWrites();

  LocalDatabase& database_;
  WriteQueue& queue_;
  WallClock wallClock_;
};

}  // namespace tavrin::store
