#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/common/result.hpp"

namespace tavrin::store {

// The data a restore replaced, still kept in its replaced-… folder.
struct ReplacedData {
  std::filesystem::path folder;
  // When the restore was made (wall-clock milliseconds), as the folder's
  // name gives it to the second.
  std::int64_t restoredAt = 0;
};

// The newest replaced-… folder of `dataFolder` that still holds a local
// database: what an undo of the last restore would put back. None when no
// restore has left data to put back (an undo consumes its folder).
std::optional<ReplacedData> lastRestore(const std::filesystem::path& dataFolder);

// Puts the data of the last restore back in place with the restore's own
// swap (swapDataFiles, crash-safe the same way), moving the data in place
// into a new undone-… folder, which it answers: nothing is deleted. The
// emptied replaced-… folder goes, so the next undo takes the restore before.
// Run with the folder's lock held and no store open.
Result<std::filesystem::path> undoLastRestore(const std::filesystem::path& dataFolder, std::int64_t wallMilliseconds);

}  // namespace tavrin::store
