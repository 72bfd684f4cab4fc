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
Result<std::filesystem::path> putRestoreInPlace(const StagedRestore& staged, const std::filesystem::path& dataFolder,
                                                std::int64_t wallMilliseconds);

}  // namespace tavrin::store
