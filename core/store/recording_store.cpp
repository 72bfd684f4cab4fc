/*
 * Stores each recording as one header row in `recordingSessions` and numbered blocks in
 * `recordingChunks`. A recording is created, grows by one block at a time while its status is
 * "recording", and is then completed, or marked interrupted by recovery. The header's
 * lastSequence, duration and bytes change in the same transaction as the block's insert, so
 * assembly can check the blocks against the header before it joins them. The methods that change
 * rows first wait for earlier queued writes; the two that only read take the connection directly.
 */
#include "core/store/recording_store.hpp"

#include <optional>

#include "core/media/stored_media.hpp"
#include "core/store/wav_file.hpp"
#include "core/store/webm_duration.hpp"

namespace tavrin::store {

// Columns count from 0 here but bind parameters count from 1, so sampleRate is column 10 here and
// ?11 in createRecording. A new column must go into kRecordingHeaderColumns, this function and
// that insert together, or later fields shift.
RecordingSession readRecordingHeader(const Query& row) {
  RecordingSession header;
  header.sessionId = row.text(0);
  header.examSessionId = row.text(1);
  // A null column leaves the optional empty, the counterpart of bindNull in createRecording.
  if (!row.isNull(2)) header.testId = row.text(2);
  header.part = row.real(3);
  header.questionId = row.text(4);
  header.question = row.text(5);
  header.startedAt = row.real(6);
  header.updatedAt = row.real(7);
  header.status = row.text(8);
  header.mimeType = row.text(9);
  if (!row.isNull(10)) header.sampleRate = row.real(10);
  header.timeslice = row.real(11);
  header.lastSequence = row.integer(12);
  header.duration = row.real(13);
  header.bytes = row.integer(14);
  return header;
}

namespace {

// An unknown id gives an empty optional rather than a failure, so each caller can answer with its
// own error.
Result<std::optional<RecordingSession>> findHeader(Connection& db, const std::string& id) {
  static const std::string sql =
      std::string("SELECT ") + kRecordingHeaderColumns + " FROM recordingSessions WHERE sessionId = ?1";
  Query query = TAVRIN_TRY(db.query(sql));
  query.bind(1, id);
  if (!TAVRIN_TRY(query.step())) return std::optional<RecordingSession>();
  return std::optional<RecordingSession>(readRecordingHeader(query));
}

Result<std::vector<RecordingSession>> collectHeaders(Query& query) {
  std::vector<RecordingSession> headers;
  while (TAVRIN_TRY(query.step())) headers.push_back(readRecordingHeader(query));
  return headers;
}

// Removes the header row alone, so the blocks must be dealt with before: deleteRecording deletes
// them first, and completeRecording comes here only when lastSequence says that none was stored.
Result<Unit> deleteHeader(Connection& db, const std::string& id) {
  Query query = TAVRIN_TRY(db.query("DELETE FROM recordingSessions WHERE sessionId = ?1"));
  return query.bind(1, id).run();
}

}  // namespace

Result<Connection*> RecordingStore::connectionAfterQueuedWrites() {
  queue_.waitForEarlierWrites();
  return database_.connection();
}

// The header is stored as given, counters included. Its lastSequence must be -1, the struct's
// default, for the first block to be accepted as sequence 0.
Result<Unit> RecordingStore::createRecording(const RecordingSession& header) {
  Connection* db = TAVRIN_TRY(connectionAfterQueuedWrites());
  return db->transaction(Durability::Strict, [&]() -> Result<Unit> {
    static const std::string sql = std::string("INSERT INTO recordingSessions (") + kRecordingHeaderColumns +
                                   ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)";
    Query query = TAVRIN_TRY(db->query(sql));
    query.bind(1, header.sessionId).bind(2, header.examSessionId);
    if (header.testId)
      query.bind(3, *header.testId);
    else
      query.bindNull(3);
    query.bind(4, header.part).bind(5, header.questionId).bind(6, header.question);
    query.bind(7, header.startedAt).bind(8, header.updatedAt).bind(9, header.status).bind(10, header.mimeType);
    if (header.sampleRate)
      query.bind(11, *header.sampleRate);
    else
      query.bindNull(11);
    query.bind(12, header.timeslice).bind(13, header.lastSequence).bind(14, header.duration).bind(15, header.bytes);
    return query.run();
  });
}

// Accepts only the block that directly follows the last one stored: with lastSequence 4, sequence
// 5 passes, while a repeated 4 or an early 6 is refused and changes nothing. The answer is the
// header as updated by this block.
Result<RecordingSession> RecordingStore::appendRecordingChunk(const RecordingChunk& chunk) {
  WriteQueue::PendingScope pending(queue_);
  Connection* db = TAVRIN_TRY(connectionAfterQueuedWrites());
  return db->transaction(Durability::Strict, [&]() -> Result<RecordingSession> {
    std::optional<RecordingSession> found = TAVRIN_TRY(findHeader(*db, chunk.sessionId));
    // Compared without adding to the stored number, which a damaged file could hold at its largest.
    if (!found || found->status != "recording" || chunk.sequence - 1 != found->lastSequence)
      return Failure::error(kChunkMismatch);
    RecordingSession header = std::move(*found);

    Query insert =
        TAVRIN_TRY(db->query("INSERT INTO recordingChunks (sessionId, sequence, timestamp, duration, endTime, blob) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    insert.bind(1, chunk.sessionId).bind(2, chunk.sequence).bind(3, chunk.timestamp);
    insert.bind(4, chunk.duration).bind(5, chunk.endTime).bindBlob(6, chunk.blob);
    TAVRIN_TRY(insert.run());

    // The duration is taken from the block's own end time, not summed, while bytes accumulate:
    // blocks of 100 and 50 bytes leave 150. Both later steer assembleRecording.
    header.lastSequence = chunk.sequence;
    header.updatedAt = chunk.timestamp;
    header.duration = chunk.endTime;
    header.bytes += static_cast<int64_t>(chunk.blob.size());
    Query update = TAVRIN_TRY(
        db->query("UPDATE recordingSessions SET lastSequence = ?2, updatedAt = ?3, duration = ?4, bytes = ?5 "
                  "WHERE sessionId = ?1"));
    update.bind(1, header.sessionId).bind(2, header.lastSequence).bind(3, header.updatedAt);
    update.bind(4, header.duration).bind(5, header.bytes);
    TAVRIN_TRY(update.run());
    return header;
  });
}

// A recording that never got a block is deleted instead of completed. The present status is not
// looked at, so an interrupted recording can be completed too.
Result<Unit> RecordingStore::completeRecording(const std::string& id) {
  Connection* db = TAVRIN_TRY(connectionAfterQueuedWrites());
  return db->transaction(Durability::Strict, [&]() -> Result<Unit> {
    std::optional<RecordingSession> header = TAVRIN_TRY(findHeader(*db, id));
    if (!header) return Failure::error("Missing recording session.");
    if (header->lastSequence < 0) return deleteHeader(*db, id);
    Query query =
        TAVRIN_TRY(db->query("UPDATE recordingSessions SET status = 'completed', updatedAt = ?2 WHERE sessionId = ?1"));
    return query.bind(1, id).bind(2, wallClock_()).run();
  });
}

// Turns every recording still marked "recording" into an interrupted one, after which
// appendRecordingChunk refuses further blocks for it. It must therefore not run while a recording
// is being made.
Result<std::vector<RecordingSession>> RecordingStore::recoverRecordings() {
  Connection* db = TAVRIN_TRY(connectionAfterQueuedWrites());
  return db->transaction(Durability::Strict, [&]() -> Result<std::vector<RecordingSession>> {
    static const std::string sql =
        std::string("SELECT ") + kRecordingHeaderColumns + " FROM recordingSessions ORDER BY sessionId";
    Query all = TAVRIN_TRY(db->query(sql));
    // Read before the two changes below, so the answer shows each status as it was found and still
    // includes the headers without blocks that are then deleted.
    std::vector<RecordingSession> headers = TAVRIN_TRY(collectHeaders(all));
    Query empty = TAVRIN_TRY(db->query("DELETE FROM recordingSessions WHERE lastSequence < 0"));
    TAVRIN_TRY(empty.run());
    Query interrupted =
        TAVRIN_TRY(db->query("UPDATE recordingSessions SET status = 'interrupted' WHERE status = 'recording'"));
    TAVRIN_TRY(interrupted.run());
    return headers;
  });
}

Result<std::vector<RecordingSession>> RecordingStore::recordingsForExam(const std::string& examSessionId) {
  Connection* db = TAVRIN_TRY(database_.connection());
  return db->read([&]() -> Result<std::vector<RecordingSession>> {
    static const std::string sql = std::string("SELECT ") + kRecordingHeaderColumns +
                                   " FROM recordingSessions WHERE examSessionId = ?1 ORDER BY sessionId";
    Query query = TAVRIN_TRY(db->query(sql));
    query.bind(1, examSessionId);
    return collectHeaders(query);
  });
}

// Joins the blocks in sequence order, and gives no audio at all unless they run from 0 to the
// header's lastSequence without a hole. Nothing is written, so a refused recording stays as it
// was.
Result<MediaBlob> RecordingStore::assembleRecording(const std::string& id) {
  Connection* db = TAVRIN_TRY(database_.connection());
  return db->read([&]() -> Result<MediaBlob> {
    std::optional<RecordingSession> header = TAVRIN_TRY(findHeader(*db, id));
    if (!header) return Failure::error("Missing local recording session.");

    Query chunks =
        TAVRIN_TRY(db->query("SELECT sequence, blob FROM recordingChunks WHERE sessionId = ?1 ORDER BY sequence"));
    chunks.bind(1, id);
    // The WAV header goes in front once the data is known; room is kept for
    // it so that ten minutes of audio are not copied a second time.
    const bool wav = header->mimeType == "audio/wav";
    std::string data(wav ? 44 : 0, '\0');
    // The stored size is only a hint here: one that is negative or above the WAV limit skips the
    // reserve and the string grows as blocks arrive. For a WAV recording of 1000 bytes, 1044 are
    // reserved.
    if (header->bytes > 0 && static_cast<uint64_t>(header->bytes) <= kMaxWavDataBytes)
      data.reserve(static_cast<size_t>(header->bytes) + data.size());
    int64_t position = 0;
    bool gap = false;
    while (TAVRIN_TRY(chunks.step())) {
      // Sequences 0, 1, 3 reach position 2 with a 3, which marks the gap.
      if (chunks.integer(0) != position) gap = true;
      data += chunks.blobView(1);
      ++position;
    }
    // The second test catches blocks lost at the end, which leave no hole: blocks 0 to 2 end with
    // position 3, so a lastSequence of 4 fails.
    if (gap || position - 1 != header->lastSequence)
      return Failure::error("Recording has a missing chunk. Existing data was retained.");
    // Reached without blocks only when lastSequence is -1 as well; with a higher one the check
    // above has already reported a missing chunk.
    if (position == 0) return Failure::error("No audio chunk reached storage before this recording was interrupted.");

    if (wav) {
      // The sign is tested first because a negative count would become a huge one in the unsigned
      // cast.
      if (header->bytes < 0 || static_cast<uint64_t>(header->bytes) > kMaxWavDataBytes)
        return Failure::error("Recording exceeds WAV file size limit.");
      // Capture asks for 24000 Hz; a header without a rate predates the field.
      std::optional<uint32_t> sampleRate = wavSampleRate(header->sampleRate.value_or(24000));
      if (!sampleRate) return Failure::error(kInvalidSampleRate);
      data.replace(0, 44, wavHeader(static_cast<uint32_t>(header->bytes), *sampleRate));
      return media::answerableMedia(MediaBlob{std::move(data), header->mimeType});
    }
    // A search rather than an equality test, so a type with parameters, such as
    // "audio/webm;codecs=opus", matches too. A duration of 2.5 is passed on as 2500.
    if (header->mimeType.find("webm") != std::string::npos)
      data = fixWebmDuration(std::move(data), header->duration * 1000);
    // The type is the page's, given when the recording began: it goes out
    // only as the one rule for stored media allows.
    return media::answerableMedia(MediaBlob{std::move(data), header->mimeType});
  });
}

// Both deletes share one transaction, so a failure cannot leave a header whose blocks are gone.
Result<Unit> RecordingStore::deleteRecording(const std::string& id) {
  Connection* db = TAVRIN_TRY(connectionAfterQueuedWrites());
  return db->transaction(Durability::Strict, [&]() -> Result<Unit> {
    Query chunks = TAVRIN_TRY(db->query("DELETE FROM recordingChunks WHERE sessionId = ?1"));
    TAVRIN_TRY(chunks.bind(1, id).run());
    return deleteHeader(*db, id);
  });
}

}  // namespace tavrin::store
