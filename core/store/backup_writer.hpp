#pragma once

#include <cstdint>
#include <filesystem>

#include "core/common/result.hpp"

namespace tavrin::store {

// The two live databases of a data folder.
struct BackupSources {
  std::filesystem::path database;
  std::filesystem::path preferences;
};

// Writes a backup of `sources` to `destination` while the engine keeps them
// open and goes on writing: each database is read through a connection of its
// own inside one read transaction (SQLite's online backup), never copied as
// files. The caller makes sure nothing is acknowledged between the two reads
// (the engine drains its write queue and runs nothing else meanwhile).
// Nothing reaches `destination` until the backup is complete: it is written
// beside it and renamed into place.
Result<Unit> writeBackup(const BackupSources& sources, const std::filesystem::path& destination,
                         std::int64_t createdAt);

}  // namespace tavrin::store
