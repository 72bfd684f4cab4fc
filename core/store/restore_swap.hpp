#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/common/result.hpp"
#include "core/store/backup_reader.hpp"

namespace tavrin::store {

// Puts a staged restore in place of the data folder's two databases while no
// engine has them open. The files it replaces (with their -wal, -shm and
// -journal files) are moved, not deleted, into a new folder beside them named
// for the moment: "replaced-2026-12-31-174005". Answers that folder. On any
// failure every file is moved back where it was and the failure says so.
//
// Before its first rename it leaves a record in the data folder
// (restoreIntentFile), synced to the disk, naming the staging and the
// replaced folder; it is removed once the renames are on the disk too. A
// process that dies in between leaves the record for
// finishInterruptedRestore.
Result<std::filesystem::path> putRestoreInPlace(const StagedRestore& staged, const std::filesystem::path& dataFolder,
                                                std::int64_t wallMilliseconds);

// The record of a swap under way.
std::filesystem::path restoreIntentFile(const std::filesystem::path& dataFolder);

// Completes or undoes a swap that a crash cut short, so that the folder holds
// either the data it held before or the whole restored data, never neither:
// once the staged database has gone into place the rest follows it; before
// that, whatever was moved aside goes back. Run with the folder's lock held,
// before any store opens. Does nothing when no record is there.
Result<Unit> finishInterruptedRestore(const std::filesystem::path& dataFolder);

}  // namespace tavrin::store
