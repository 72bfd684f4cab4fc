#include "core/store/connection.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/store/sqlite_failure.hpp"

namespace tavrin::store {

Query::~Query() {
  if (!statement_) return;
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

Query& Query::bind(int index, std::string_view text) {
  sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

Query& Query::bindBlob(int index, std::string_view bytes) {
  // A zero-length blob must still be a blob, not NULL.
  static const char kEmpty = 0;
  sqlite3_bind_blob64(statement_, index, bytes.empty() ? &kEmpty : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  return *this;
}

Query& Query::bind(int index, int64_t number) {
  sqlite3_bind_int64(statement_, index, number);
  return *this;
}

Query& Query::bind(int index, double number) {
  sqlite3_bind_double(statement_, index, number);
  return *this;
}

Query& Query::bindNull(int index) {
  sqlite3_bind_null(statement_, index);
  return *this;
}

Result<bool> Query::step() {
  int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  return sqliteFailure(db_, code);
}

void Query::reset() { sqlite3_reset(statement_); }

Result<Unit> Query::run() {
  while (TAVRIN_TRY(step())) {
  }
  return Unit{};
}

bool Query::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::string Query::text(int column) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return data ? std::string(data, sqlite3_column_bytes(statement_, column)) : std::string();
}

std::string Query::blob(int column) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  return data ? std::string(data, sqlite3_column_bytes(statement_, column)) : std::string();
}

std::string_view Query::blobView(int column) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  return data ? std::string_view(data, sqlite3_column_bytes(statement_, column)) : std::string_view();
}

int64_t Query::integer(int column) const { return sqlite3_column_int64(statement_, column); }

double Query::real(int column) const { return sqlite3_column_double(statement_, column); }

namespace {

// SQLite would create a missing file with 0644 less the umask; everything the
// candidate wrote stays private to the user whatever the umask, so the file is
// made here first, empty (which SQLite takes as a new database). Its -wal and
// -shm files inherit its mode from SQLite. An existing file is left as it is,
// and any failure here is left for SQLite to report in its own words.
void createPrivateFile(const std::filesystem::path& file) {
  int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor < 0) return;
  ::fchmod(descriptor, 0600);
  ::close(descriptor);
}

}  // namespace

Result<std::unique_ptr<Connection>> Connection::open(const std::filesystem::path& file, const std::string& vfs) {
  createPrivateFile(file);
  sqlite3* db = nullptr;
  // The connection's own lock is enough: SQLite's per-call mutex would only
  // add cost, since every use already holds Connection::mutex_.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int code = sqlite3_open_v2(file.c_str(), &db, flags, vfs.empty() ? nullptr : vfs.c_str());
  if (code != SQLITE_OK) {
    Failure failure = sqliteFailure(db, code);
    sqlite3_close(db);
    return failure;
  }
  sqlite3_extended_result_codes(db, 1);
  auto connection = std::unique_ptr<Connection>(new Connection(db));
  // Another engine on the same folder is refused elsewhere; a short wait only
  // covers a checkpoint by a tool that inspects the file.
  sqlite3_busy_timeout(db, 2000);
  TAVRIN_TRY(connection->exec("PRAGMA journal_mode=WAL"));
  TAVRIN_TRY(connection->exec("PRAGMA synchronous=NORMAL"));
  return connection;
}

Connection::~Connection() {
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

Result<Query> Connection::query(std::string_view sql) {
  auto it = statements_.find(sql);
  if (it == statements_.end()) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                                  nullptr);
    if (code != SQLITE_OK) return sqliteFailure(db_, code);
    it = statements_.emplace(std::string(sql), statement).first;
  }
  return Query(db_, it->second);
}

Result<Connection::ChangeCount> Connection::changesMade() {
  std::lock_guard lock(mutex_);
  Query version = TAVRIN_TRY(query("PRAGMA data_version"));
  if (!TAVRIN_TRY(version.step())) return Failure::error("The database gave no data version.");
  return ChangeCount{sqlite3_total_changes64(db_), version.integer(0)};
}

Result<Unit> Connection::exec(const char* sql) {
  int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return sqliteFailure(db_, code);
  return Unit{};
}

Result<Unit> Connection::begin(Durability durability) {
  // In WAL mode FULL makes the commit itself wait for fsync of the log; the
  // setting is per connection, so it is raised only around strict commits.
  if (durability == Durability::Strict) TAVRIN_TRY(exec("PRAGMA synchronous=FULL"));
  Result<Unit> begun = exec("BEGIN IMMEDIATE");
  if (!begun.ok() && durability == Durability::Strict) (void)exec("PRAGMA synchronous=NORMAL");
  return begun;
}

Result<Unit> Connection::commit(Durability durability) {
  Result<Unit> committed = exec("COMMIT");
  // A failed COMMIT may leave the transaction open; it must not stay open
  // and swallow the next writer's statements.
  if (!committed.ok() && !sqlite3_get_autocommit(db_)) (void)exec("ROLLBACK");
  if (durability == Durability::Strict) (void)exec("PRAGMA synchronous=NORMAL");
  return committed;
}

void Connection::rollback(Durability durability) {
  if (!sqlite3_get_autocommit(db_)) (void)exec("ROLLBACK");
  if (durability == Durability::Strict) (void)exec("PRAGMA synchronous=NORMAL");
}

}  // namespace tavrin::store
