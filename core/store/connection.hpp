#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/common/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace tavrin::store {

// One use of a prepared statement. The statement itself stays prepared in its
// connection's cache; the use resets it and clears its bindings on the way out
// so the next use starts clean.
class Query {
 public:
  Query(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  Query(Query&& other) noexcept : db_(other.db_), statement_(other.statement_) { other.statement_ = nullptr; }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query();

  Query& bind(int index, std::string_view text);
  Query& bindBlob(int index, std::string_view bytes);
  Query& bind(int index, int64_t number);
  Query& bind(int index, double number);
  Query& bindNull(int index);

  // True while a row is available; false when the statement has finished.
  Result<bool> step();
  // Makes the statement ready to run again, keeping its bindings.
  void reset();
  // Runs a statement that returns no rows.
  Result<Unit> run();

  bool isNull(int column) const;
  std::string text(int column) const;
  std::string blob(int column) const;
  // Valid until the next step or the end of this use.
  std::string_view blobView(int column) const;
  int64_t integer(int column) const;
  double real(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_;
};

// How hard a commit must try before it reports success. Strict commits wait
// until the data is on durable storage; normal ones may still sit in the
// operating system's cache, which survives a crash of the process but not of
// the machine.
enum class Durability { Normal, Strict };

// One SQLite connection for the life of the engine. Every use holds the
// connection's lock, so the queue's writer thread and the operations that read
// or write directly never interleave inside one another's transactions.
class Connection {
 public:
  // `vfs` names a registered SQLite file system, or is empty for the default.
  static Result<std::unique_ptr<Connection>> open(const std::filesystem::path& file, const std::string& vfs);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Result<Query> query(std::string_view sql);
  Result<Unit> exec(const char* sql);
  sqlite3* handle() { return db_; }
  // Moves whenever the file changes: the rows written or deleted through
  // this connection since it opened, and SQLite's count of commits made by
  // any other connection to the file. Equal values mean nothing stored changed.
  struct ChangeCount {
    std::int64_t own = 0;
    std::int64_t others = 0;
    bool operator==(const ChangeCount&) const = default;
  };
  Result<ChangeCount> changesMade();

  // Runs `body` inside one transaction: committed when the body succeeds,
  // rolled back when it fails, so a failed body leaves every table as it was.
  template <typename Body>
  auto transaction(Durability durability, Body&& body) -> decltype(body()) {
    std::lock_guard lock(mutex_);
    if (Result<Unit> begun = begin(durability); !begun.ok()) return begun.failure();
    auto result = body();
    if (!result.ok()) {
      rollback(durability);
      return result;
    }
    if (Result<Unit> committed = commit(durability); !committed.ok()) return committed.failure();
    return result;
  }

  // Runs `body` as a read of one consistent snapshot.
  template <typename Body>
  auto read(Body&& body) -> decltype(body()) {
    std::lock_guard lock(mutex_);
    if (Result<Unit> begun = exec("BEGIN"); !begun.ok()) return begun.failure();
    auto result = body();
    (void)exec("COMMIT");
    return result;
  }

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  Result<Unit> begin(Durability durability);
  Result<Unit> commit(Durability durability);
  void rollback(Durability durability);

  sqlite3* db_;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
  std::recursive_mutex mutex_;
};

}  // namespace tavrin::store
