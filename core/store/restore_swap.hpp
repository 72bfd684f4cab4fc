#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/common/result.hpp"
#include "core/store/backup_reader.hpp"

namespace tavrin::store {

// The names of the folders that keep the data a swap replaced: a restore's
// "replaced-2026-12-31-174005", an undo's "undone-2026-12-31-174512".
inline constexpr std::string_view kReplacedPrefix = "replaced-";
inline constexpr std::string_view kUndonePrefix = "undone-";

// A new folder name in `dataFolder` for a swap at that moment (local time),
// with "-2", "-3", … when one of that second exists already.
std::filesystem::path folderForMoment(const std::filesystem::path& dataFolder, std::string_view prefix,
                                      std::int64_t wallMilliseconds);

// Moves the data folder's two databases (with their -wal, -shm and -journal
// files) into the new folder `aside`, then the files of `staged.folder` into
// their place, the database first. The protocol both a restore and its undo
// keep: before the first rename the record (restoreIntentFile) names the
// staging and `aside`, synced to the disk, and it is removed once the renames
// are on the disk too, so finishInterruptedRestore can complete or undo a
// swap cut short. On a failure every file is moved back and the failure
// gives the cause.
Result<Unit> swapDataFiles(const StagedRestore& staged, const std::filesystem::path& dataFolder,
                           const std::filesystem::path& aside);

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
// either the data it held before or the whole staged data, never neither:
// once the staged database has gone into place the rest of the staging
// follows it; before that, whatever was moved aside goes back. Run with the folder's lock held,
// before any store opens. Does nothing when no record is there.
Result<Unit> finishInterruptedRestore(const std::filesystem::path& dataFolder);

}  // namespace tavrin::store
