#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/common/result.hpp"
#include "core/store/connection.hpp"

struct sqlite3;

namespace tavrin::store {

// A SQLite file that is not one of the engine's live databases: a backup
// being written or read, a staged copy, a schema held in memory. Nothing in
// such a file is trusted to run: its schema's functions and views are never
// executed (trusted_schema off, defensive mode on).
class SqliteFile {
 public:
  enum class Access { ReadOnly, ReadWrite, Create };

  static Result<SqliteFile> open(const std::filesystem::path& file, Access access);
  static Result<SqliteFile> inMemory();
  SqliteFile(SqliteFile&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;
  SqliteFile& operator=(SqliteFile&&) = delete;
  ~SqliteFile();

  Result<Unit> exec(const std::string& sql);
  // Runs `sql` with `parameter` bound as ?1 and answers every row's columns as text.
  Result<std::vector<std::vector<std::string>>> rows(const std::string& sql,
                                                     std::optional<std::string> parameter = std::nullopt);
  // Runs `sql` and hands each row to `visit` as it is read, so a table of any
  // size is gone through with one row in memory; stops at the first failure,
  // the visitor's own included.
  Result<Unit> eachRow(const std::string& sql, const std::function<Result<Unit>(const Query& row)>& visit);
  // Copies every page of `source`'s main database over this one in one step,
  // so the copy is one snapshot of the source however it is being written.
  Result<Unit> copyFrom(SqliteFile& source);
  sqlite3* handle() { return db_; }

 private:
  explicit SqliteFile(sqlite3* db) : db_(db) {}
  Failure lastFailure(int code);

  sqlite3* db_;
};

}  // namespace tavrin::store
