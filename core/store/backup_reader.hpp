#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/common/result.hpp"

namespace tavrin::store {

// The refusal of a backup whose contents are damaged: "The backup *name* is
// damaged (*detail*). Nothing was restored.", the detail cut to its first
// line and 200 bytes.
Failure damagedBackup(const std::string& shownName, std::string_view detail);

// Checks that `file` is a whole backup this version can restore: an intact
// SQLite file (integrity check), holding the backup marker of a known format
// version, a local database of the current version, and no table, index,
// view or trigger beyond those a backup has. `shownName` names the file in
// the messages (the path, or an uploaded file's own name). Reads only.
Result<Unit> checkBackup(const std::filesystem::path& file, const std::string& shownName);

// A checked backup taken apart into the two files of a data folder, waiting
// in `folder` to be put in place.
struct StagedRestore {
  std::filesystem::path folder;
  std::filesystem::path database;
  std::filesystem::path preferences;
};

// The staged files' places in a staging folder: named as the data folder's own.
StagedRestore stagedRestoreIn(const std::filesystem::path& folder);

// Where a restore is staged inside the data folder; emptied whenever an
// engine opens the folder, so a restore cut short leaves nothing for long.
std::filesystem::path restoreStagingFolder(const std::filesystem::path& dataFolder);

// Copies `file` into the staging folder, checks the copy (so the file cannot
// change between the check and its use) and splits it into a local database
// and a preference store. Nothing outside the staging folder is touched; on
// failure the staging folder is removed again.
Result<StagedRestore> stageRestore(const std::filesystem::path& file, const std::string& shownName,
                                   const std::filesystem::path& dataFolder);

}  // namespace tavrin::store
