/*
 * Builds the backup in a partial file next to the destination and renames it over the destination
 * at the end. The local database is copied first, because the copy replaces whatever the target
 * holds; the marker and the preferences are then added to that copy in one transaction. A failure
 * at any step removes the partial file and comes back worded for the destination.
 */
#include "core/store/backup_writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

#include "core/store/backup_format.hpp"
#include "core/store/preference_store.hpp"
#include "core/store/random_id.hpp"
#include "core/store/sqlite_file.hpp"

namespace tavrin::store {

namespace {

Failure backupFailure(const std::filesystem::path& destination, const Failure& cause) {
  return Failure{cause.kind, "The backup " + destination.string() + " could not be written: " + cause.message};
}

Result<Unit> addPreferences(SqliteFile& backup, const std::filesystem::path& preferences, std::int64_t createdAt) {
  // A backup is a single file: no write-ahead log left beside it.
  TAVRIN_TRY(backup.exec("PRAGMA journal_mode=DELETE"));
  // ATTACH comes before BEGIN and DETACH after the transaction has ended, since SQLite refuses to
  // detach inside one. Binding the path spares it any quoting.
  TAVRIN_TRY(backup.rows("ATTACH ?1 AS preferenceStore", preferences.string()));
  // A failed step returns from the lambda only, so the rollback and the detach below still run.
  Result<Unit> copied = [&]() -> Result<Unit> {
    TAVRIN_TRY(backup.exec("BEGIN IMMEDIATE"));
    TAVRIN_TRY(backup.exec(kBackupMarkerTable));
    TAVRIN_TRY(backup.exec("INSERT INTO tavrinBackup VALUES ('" + std::string(kBackupFormat) + "', " +
                           std::to_string(kBackupFormatVersion) + ", " + std::to_string(createdAt) + ")"));
    TAVRIN_TRY(
        backup.exec(std::string("CREATE TABLE main.") + kBackupPreferencesTableName + " " + kPreferencesColumns));
    TAVRIN_TRY(backup.exec(std::string("INSERT INTO main.") + kBackupPreferencesTableName +
                           " SELECT key, value FROM preferenceStore.preferences"));
    return backup.exec("COMMIT");
  }();
  if (!copied.ok()) (void)backup.exec("ROLLBACK");
  (void)backup.exec("DETACH preferenceStore");
  return copied;
}

Result<Unit> writeInto(const BackupSources& sources, const std::filesystem::path& partial, std::int64_t createdAt) {
  // Made private before SQLite writes a byte into it.
  int descriptor = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // Closed before SQLite opens the file: closing any descriptor of a file drops the process's
  // POSIX locks on it.
  if (descriptor >= 0) ::close(descriptor);
  SqliteFile database = TAVRIN_TRY(SqliteFile::open(sources.database, SqliteFile::Access::ReadOnly));
  SqliteFile backup = TAVRIN_TRY(SqliteFile::open(partial, SqliteFile::Access::Create));
  TAVRIN_TRY(backup.copyFrom(database));
  return addPreferences(backup, sources.preferences, createdAt);
}

}  // namespace

// The day is the local one: in UTC, 86400000 gives tavrin-backup-1970-01-02.sqlite. Two backups of
// one day get the same name.
std::string backupFileName(std::int64_t wallMilliseconds) {
  std::time_t seconds = static_cast<std::time_t>(wallMilliseconds / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char day[16];
  std::strftime(day, sizeof day, "%Y-%m-%d", &local);
  return std::string("tavrin-backup-") + day + ".sqlite";
}

Result<Unit> writeBackup(const BackupSources& sources, const std::filesystem::path& destination,
                         std::int64_t createdAt) {
  // Staying in the destination's folder keeps the rename within one file system, where it replaces
  // the name in one step.
  std::filesystem::path partial = destination;
  partial += ".partial-" + randomUuid();
  Result<Unit> written = writeInto(sources, partial, createdAt);
  std::error_code error;
  if (written.ok()) std::filesystem::rename(partial, destination, error);
  if (!written.ok() || error) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    // An interrupted transaction can leave SQLite's rollback journal beside the partial file.
    std::filesystem::remove(partial.string() + "-journal", ignored);
  }
  if (!written.ok()) return backupFailure(destination, written.failure());
  if (error) return backupFailure(destination, Failure::error(error.message()));
  return Unit{};
}

}  // namespace tavrin::store
