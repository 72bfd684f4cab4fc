/*
 * Creates the tables of the local database and moves an older file forward one version step at a
 * time. The upgrade reads the version stored in the file, runs the table scripts that version
 * still lacks, and writes the new number last. The same scripts joined together serve as the
 * reference text of a complete schema.
 */
#include "core/store/schema.hpp"

#include <string>

namespace tavrin::store {

namespace {

// Values of `records` are JSON text; media keep their bytes and media type
// side by side so that a download can be served with its type.
constexpr const char* kRecordAndMediaStores = R"sql(
CREATE TABLE records (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);
CREATE TABLE assets (id TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, bytes BLOB NOT NULL);
)sql";

// A header's optional fields (testId, sampleRate) are NULL when absent.
constexpr const char* kRecordingStores = R"sql(
CREATE TABLE recordingSessions (
  sessionId TEXT PRIMARY KEY NOT NULL,
  examSessionId TEXT NOT NULL,
  testId TEXT,
  part REAL NOT NULL,
  questionId TEXT NOT NULL,
  question TEXT NOT NULL,
  startedAt REAL NOT NULL,
  updatedAt REAL NOT NULL,
  status TEXT NOT NULL,
  mimeType TEXT NOT NULL,
  sampleRate REAL,
  timeslice REAL NOT NULL,
  lastSequence INTEGER NOT NULL,
  duration REAL NOT NULL,
  bytes INTEGER NOT NULL
);
CREATE INDEX recordingSessions_examSessionId ON recordingSessions (examSessionId);
CREATE TABLE recordingChunks (
  sessionId TEXT NOT NULL,
  sequence INTEGER NOT NULL,
  timestamp REAL NOT NULL,
  duration REAL NOT NULL,
  endTime REAL NOT NULL,
  blob BLOB NOT NULL,
  PRIMARY KEY (sessionId, sequence)
);
CREATE INDEX recordingChunks_sessionId ON recordingChunks (sessionId);
)sql";

Result<int> storedVersion(Connection& connection) {
  // SQLite answers 0 here for a file whose version was never set, so a new database counts as
  // below version 1.
  Query query = TAVRIN_TRY(connection.query("PRAGMA user_version"));
  TAVRIN_TRY(query.step());
  return static_cast<int>(query.integer(0));
}

}  // namespace

Result<Unit> upgradeDatabase(Connection& connection) {
  return connection.transaction(Durability::Strict, [&]() -> Result<Unit> {
    int version = TAVRIN_TRY(storedVersion(connection));
    if (version > kDatabaseVersion)
      return Failure::error("The local database was written by a newer version of this application (version " +
                            std::to_string(version) + ").");
    if (version == kDatabaseVersion) return Unit{};
    // The steps are cumulative: version 0 runs both scripts, version 1 only the second. The
    // scripts use plain CREATE TABLE, so running one again on a file that has its tables would
    // fail.
    if (version < 1) TAVRIN_TRY(connection.exec(kRecordAndMediaStores));
    if (version < 2) TAVRIN_TRY(connection.exec(kRecordingStores));
    return connection.exec(("PRAGMA user_version=" + std::to_string(kDatabaseVersion)).c_str());
  });
}

std::string currentSchema() { return std::string(kRecordAndMediaStores) + kRecordingStores; }

}  // namespace tavrin::store
