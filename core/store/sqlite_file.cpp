/*
 * Opens a standalone SQLite file, runs statements on it and copies whole databases into it. An
 * object owns one connection from open to destruction, and each failing SQLite call is turned into
 * a failure through lastFailure, which reads that connection's message. Query results come either
 * collected as text or row by row through a visitor.
 */
#include "core/store/sqlite_file.hpp"

#include <sqlite3.h>

#include "core/store/sqlite_failure.hpp"

namespace tavrin::store {

namespace {

int openFlags(SqliteFile::Access access) {
  switch (access) {
    case SqliteFile::Access::ReadOnly:
      return SQLITE_OPEN_READONLY;
    case SqliteFile::Access::ReadWrite:
      return SQLITE_OPEN_READWRITE;
    case SqliteFile::Access::Create:
      return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  }
  // Reached only for a value outside the enumeration; it gets the least access.
  return SQLITE_OPEN_READONLY;
}

}  // namespace

Result<SqliteFile> SqliteFile::open(const std::filesystem::path& file, Access access) {
  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's lock per connection, so one object must not be used by two threads
  // at the same time.
  int code = sqlite3_open_v2(file.c_str(), &db, openFlags(access) | SQLITE_OPEN_NOMUTEX, nullptr);
  // Ownership is taken before the code is checked: SQLite usually hands back a handle even when
  // opening fails, and it must still be closed after its message is read.
  SqliteFile opened(db);
  if (code != SQLITE_OK) return opened.lastFailure(code);
  sqlite3_extended_result_codes(db, 1);
  // Waits up to 2000 ms for another connection's lock before a call gives up with SQLITE_BUSY.
  sqlite3_busy_timeout(db, 2000);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  return opened;
}

// Each connection to ":memory:" has a private database, which is gone when the object is
// destroyed.
Result<SqliteFile> SqliteFile::inMemory() { return open(":memory:", Access::Create); }

SqliteFile::~SqliteFile() {
  // The handle is null after a move, so only the last owner closes it.
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

Failure SqliteFile::lastFailure(int code) {
  // There is no handle when SQLite could not even allocate one, so the text comes from the code
  // alone.
  if (db_ == nullptr) return sqliteFailure(code, sqlite3_errstr(code));
  return sqliteFailure(db_, code);
}

Result<Unit> SqliteFile::exec(const std::string& sql) {
  int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return lastFailure(code);
  return Unit{};
}

Result<std::vector<std::vector<std::string>>> SqliteFile::rows(const std::string& sql,
                                                               std::optional<std::string> parameter) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
  if (code != SQLITE_OK) return lastFailure(code);
  if (parameter)
    sqlite3_bind_text(statement, 1, parameter->data(), static_cast<int>(parameter->size()), SQLITE_TRANSIENT);
  std::vector<std::vector<std::string>> answer;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    std::vector<std::string>& row = answer.emplace_back();
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      // The text is fetched before its byte count, since fetching may convert the value and change
      // its length. A NULL column becomes an empty string, so callers cannot tell the two apart.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      row.emplace_back(text != nullptr ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string());
    }
  }
  sqlite3_finalize(statement);
  if (code != SQLITE_DONE) return lastFailure(code);
  return answer;
}

Result<Unit> SqliteFile::eachRow(const std::string& sql, const std::function<Result<Unit>(const Query& row)>& visit) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
  if (code != SQLITE_OK) return lastFailure(code);
  // TAVRIN_TRY returns from this lambda, not from eachRow, so the statement is finalized below
  // even when a step or the visitor fails.
  Result<Unit> outcome = [&]() -> Result<Unit> {
    Query rows(db_, statement);
    while (TAVRIN_TRY(rows.step())) TAVRIN_TRY(visit(rows));
    return Unit{};
  }();
  sqlite3_finalize(statement);
  return outcome;
}

Result<Unit> SqliteFile::copyFrom(SqliteFile& source) {
  // SQLite records a failure to start the backup on the destination connection, which is why the
  // error is read from db_.
  sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source.db_, "main");
  if (backup == nullptr) return lastFailure(sqlite3_errcode(db_));
  // One step of every page holds a single read transaction on the source
  // throughout: writers beside it (WAL) go on, and the copy is one moment.
  int code = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  // SQLite reports a failed copy on the destination, whichever side failed.
  if (code != SQLITE_DONE) return lastFailure(code);
  return Unit{};
}

}  // namespace tavrin::store
