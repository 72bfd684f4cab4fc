/*
 * Decides whether a file is an intact backup that this version can restore, and prepares the
 * database and preference files for a restore. Checking and staging share one path: the first 16
 * bytes, then a read-only open, then marker, version, schema and integrity checks. Checking works
 * on the file in place. Staging copies it into a folder of its own, checks the copy, and then
 * splits that copy into two files. A failed staging removes the folder, while a successful one
 * leaves it to the caller.
 */
#include "core/store/backup_reader.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <tuple>

#include "core/common/text.hpp"
#include "core/store/backup_format.hpp"
#include "core/store/preference_store.hpp"
#include "core/store/schema.hpp"
#include "core/store/sqlite_file.hpp"

namespace tavrin::store {

namespace {

// Begins with a space because it is appended after a complete sentence. It stays true because
// staging writes only inside its own folder.
constexpr const char* kNothingRestored = " Nothing was restored.";

Failure notABackup(const std::string& shownName) {
  return Failure::error(shownName + " is not a Tavrin backup." + kNothingRestored);
}

// The longest part of the detail the message quotes.
constexpr std::size_t kDetailLength = 200;

// SQLite's words about the damage are its first line, without the name of
// the database the integrity check puts before its first finding: the check
// may list a hundred findings, which say nothing more to the user.
Failure damaged(const std::string& shownName, std::string_view detail) {
  // The prefix is cut up to the newline, not past it. With no newline, find gives npos, and min
  // brings that down to the size, since remove_prefix beyond the end is undefined; the detail is
  // then empty.
  if (detail.starts_with("*** in database ")) detail.remove_prefix(std::min(detail.size(), detail.find('\n')));
  return damagedBackup(shownName, detail);
}

Failure fromNewerVersion(const std::string& shownName) {
  return Failure::error("The backup " + shownName + " was made by a newer version of Tavrin." + kNothingRestored);
}

Failure unreadable(const std::string& shownName, const std::string& detail) {
  return Failure::error("The backup " + shownName + " could not be read: " + detail + "." + kNothingRestored);
}

// Every SQLite database begins with these 16 bytes; anything else is refused
// before the storage engine is asked to open it.
Result<Unit> checkHeader(const std::filesystem::path& file, const std::string& shownName) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return unreadable(shownName, std::strerror(errno));
  char header[16] = {};
  in.read(header, sizeof header);
  // The literal has 15 characters, so comparing 16 bytes includes its terminating zero, which is
  // part of the header. A file shorter than 16 bytes fails on gcount.
  if (in.gcount() != sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0) return notABackup(shownName);
  return Unit{};
}

using SchemaObject = std::tuple<std::string, std::string, std::string, std::string>;

// A set makes the order in which objects were created irrelevant. The statement text is part of
// each entry, so two tables with the same columns but differently written SQL compare as
// different.
Result<std::set<SchemaObject>> schemaOf(SqliteFile& file) {
  std::set<SchemaObject> objects;
  // SQLite's own indexes of primary keys have no statement and follow from the tables.
  for (const auto& row : TAVRIN_TRY(file.rows("SELECT type, name, tbl_name, sql FROM sqlite_schema "
                                              "WHERE name NOT LIKE 'sqlite_autoindex_%'")))
    objects.emplace(row[0], row[1], row[2], row[3]);
  return objects;
}

// The expected schema comes from running the same statement constants in an empty in-memory
// database, so a change to them changes what is accepted here without a second list to maintain.
Result<std::set<SchemaObject>> backupSchema() {
  SqliteFile reference = TAVRIN_TRY(SqliteFile::inMemory());
  TAVRIN_TRY(reference.exec(currentSchema()));
  TAVRIN_TRY(reference.exec(kBackupMarkerTable));
  TAVRIN_TRY(reference.exec(std::string("CREATE TABLE ") + kBackupPreferencesTableName + " " + kPreferencesColumns));
  return schemaOf(reference);
}

Result<Unit> checkContents(SqliteFile& backup, const std::string& shownName) {
  // A file SQLite cannot even read the schema of is no backup of ours.
  Result<std::set<SchemaObject>> schema = schemaOf(backup);
  if (!schema.ok())
    return schema.failure().kind == "SQLITE_CORRUPT" ? damaged(shownName, schema.failure().message)
                                                     : notABackup(shownName);
  // Runs before the marker is read, so a corrupt file is reported as damaged rather than as
  // something other than a backup. A sound database answers with the single row "ok".
  Result<std::vector<std::vector<std::string>>> integrity = backup.rows("PRAGMA integrity_check");
  if (!integrity.ok()) return damaged(shownName, integrity.failure().message);
  if (integrity.value().empty() || integrity.value()[0][0] != "ok")
    return damaged(shownName, integrity.value().empty() ? "no answer" : integrity.value()[0][0]);

  auto marker = backup.rows("SELECT format, formatVersion FROM tavrinBackup");
  if (!marker.ok() || marker.value().size() != 1 || marker.value()[0][0] != kBackupFormat) return notABackup(shownName);
  // With version 1 current, a stored "2" is reported as newer, while "0" or text that atoll reads
  // as 0 is not a backup.
  if (marker.value()[0][1] != std::to_string(kBackupFormatVersion)) {
    if (std::atoll(marker.value()[0][1].c_str()) > kBackupFormatVersion) return fromNewerVersion(shownName);
    return notABackup(shownName);
  }
  auto version = TAVRIN_TRY(backup.rows("PRAGMA user_version"));
  int stored = std::atoi(version.at(0).at(0).c_str());
  // Must come before the schema comparison: a newer database may well have a different schema and
  // would otherwise be refused as no backup at all.
  if (stored > kDatabaseVersion) return fromNewerVersion(shownName);
  if (stored != kDatabaseVersion || schema.value() != TAVRIN_TRY(backupSchema())) return notABackup(shownName);
  return Unit{};
}

void removeQuietly(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// The preference store is remade from the backup's copy of its rows, and the
// two tables that only a backup has leave the database.
Result<Unit> splitStaged(const StagedRestore& staged) {
  {
    // The inner block closes this connection before the database is opened for writing below, so
    // no second connection is left to lock it during the drops and VACUUM.
    SqliteFile preferences = TAVRIN_TRY(SqliteFile::open(staged.preferences, SqliteFile::Access::Create));
    TAVRIN_TRY(preferences.exec(std::string("CREATE TABLE preferences ") + kPreferencesColumns));
    // The path is bound as a parameter, so quotes in a folder name need no escaping.
    TAVRIN_TRY(preferences.rows("ATTACH ?1 AS backup", staged.database.string()));
    TAVRIN_TRY(preferences.exec(std::string("INSERT INTO preferences SELECT key, value FROM backup.") +
                                kBackupPreferencesTableName));
    TAVRIN_TRY(preferences.exec("DETACH backup"));
  }
  SqliteFile database = TAVRIN_TRY(SqliteFile::open(staged.database, SqliteFile::Access::ReadWrite));
  TAVRIN_TRY(database.exec(std::string("DROP TABLE ") + kBackupMarkerTableName));
  TAVRIN_TRY(database.exec(std::string("DROP TABLE ") + kBackupPreferencesTableName));
  // Dropping tables only frees their pages; VACUUM rewrites the file without them.
  return database.exec("VACUUM");
}

Result<StagedRestore> stageInto(const std::filesystem::path& file, const std::string& shownName,
                                const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  // Access is narrowed to the owner before any data is copied in.
  if (!error) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  if (error) return Failure::error("The restore could not be prepared in " + folder.string() + ": " + error.message());
  StagedRestore staged = stagedRestoreIn(folder);
  // Without an overwrite option copy_file fails if the target exists, so the caller clears the
  // folder first.
  std::filesystem::copy_file(file, staged.database, error);
  if (!error)
    std::filesystem::permissions(staged.database,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
  if (error) return unreadable(shownName, error.message());
  {
    // The checks run on the copy, so what passed is what gets restored even if the original
    // changes meanwhile.
    Result<SqliteFile> copy = SqliteFile::open(staged.database, SqliteFile::Access::ReadOnly);
    if (!copy.ok()) return notABackup(shownName);
    TAVRIN_TRY(checkContents(copy.value(), shownName));
  }
  Result<Unit> split = splitStaged(staged);
  if (!split.ok())
    return Failure{split.failure().kind, "The backup " + shownName + " could not be prepared: " +
                                             split.failure().message + "." + kNothingRestored};
  return staged;
}

}  // namespace

Failure damagedBackup(const std::string& shownName, std::string_view detail) {
  return Failure::error("The backup " + shownName + " is damaged (" + text::firstLine(detail, kDetailLength) + ")." +
                        kNothingRestored);
}

Result<Unit> checkBackup(const std::filesystem::path& file, const std::string& shownName) {
  TAVRIN_TRY(checkHeader(file, shownName));
  Result<SqliteFile> backup = SqliteFile::open(file, SqliteFile::Access::ReadOnly);
  if (!backup.ok()) return notABackup(shownName);
  return checkContents(backup.value(), shownName);
}

StagedRestore stagedRestoreIn(const std::filesystem::path& folder) {
  return {folder, folder / "borvan-local-v2.sqlite", folder / "preferences.sqlite"};
}

// The name is fixed, so a data folder holds one staged restore at a time and a new staging
// replaces the last.
std::filesystem::path restoreStagingFolder(const std::filesystem::path& dataFolder) {
  return dataFolder / "restore-staging";
}

Result<StagedRestore> stageRestore(const std::filesystem::path& file, const std::string& shownName,
                                   const std::filesystem::path& dataFolder) {
  // Checked before the old folder is removed, so choosing a file that is not SQLite leaves an
  // earlier staged restore in place.
  TAVRIN_TRY(checkHeader(file, shownName));
  std::filesystem::path folder = restoreStagingFolder(dataFolder);
  removeQuietly(folder);
  Result<StagedRestore> staged = stageInto(file, shownName, folder);
  if (!staged.ok()) removeQuietly(folder);
  return staged;
}

}  // namespace tavrin::store
