#pragma once

#include <cstdint>
#include <string>

namespace tavrin::store {

// A backup is one SQLite file: a page-for-page copy of the local database
// (its four stores, its indexes and its user_version), with two tables added
// beside them:
//
//   tavrinBackup       one row: the format's name and version and when the
//                      copy was taken; what tells a backup from any other
//                      SQLite file, the local database itself included.
//   backupPreferences  every row of the preference store (the display
//                      preferences and the journal), copied just after the
//                      database while nothing else ran.
//
// One file of the storage engine's own, rather than an archive of two: it is
// checked whole by one integrity check, read with no archive reader in
// between, copied and restored a page at a time (a database of recordings
// never has to fit in memory), and any SQLite tool can open it.
inline constexpr const char* kBackupFormat = "tavrin-backup";
inline constexpr int kBackupFormatVersion = 1;
inline constexpr const char* kBackupMarkerTable =
    "CREATE TABLE tavrinBackup (format TEXT NOT NULL, formatVersion INTEGER NOT NULL, createdAt INTEGER NOT NULL)";
inline constexpr const char* kBackupPreferencesTableName = "backupPreferences";
inline constexpr const char* kBackupMarkerTableName = "tavrinBackup";

// The name the save dialog and the download offer: "tavrin-backup-2026-12-31.sqlite"
// for a backup taken that day (local time).
std::string backupFileName(std::int64_t wallMilliseconds);

}  // namespace tavrin::store
