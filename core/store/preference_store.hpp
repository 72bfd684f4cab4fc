#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/result.hpp"
#include "core/store/checkpointer.hpp"
#include "core/store/connection.hpp"

namespace tavrin::store {

// The columns of the store's one table, `preferences`; a restored backup
// makes the table with the same ones.
inline constexpr const char* kPreferencesColumns = "(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

// The small synchronous store of string keys and JSON texts beside the local
// database: display preferences and the journal. It is its own SQLite file so
// that a write here never waits behind the database's queue. When it cannot
// be opened, every read and write fails with the error that opening gave, so
// that its callers can tell the user rather than carry on without it.
class PreferenceStore {
 public:
  PreferenceStore(const std::filesystem::path& file, const std::string& vfs);
  ~PreferenceStore();

  bool usable() const { return connection_ != nullptr; }
  // Why the store could not be opened; nothing when it is usable.
  const std::optional<Failure>& openFailure() const { return openFailure_; }
  Result<std::optional<std::string>> get(std::string_view key);
  Result<Unit> put(std::string_view key, std::string_view text);
  Result<Unit> remove(std::string_view key);

 private:
  std::unique_ptr<Connection> connection_;
  std::optional<Failure> openFailure_;
  // Checkpoints run on a thread of their own, so the fsync they end with is
  // never paid by a journal write: a keystroke of a long essay commits its
  // journal entry without touching the disk's cache flush.
  std::unique_ptr<Checkpointer> checkpointer_;
};

}  // namespace tavrin::store
