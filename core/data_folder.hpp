#pragma once

#include <filesystem>
#include <string>

#include "core/common/result.hpp"

namespace tavrin {

// Makes `folder` ready to hold the engine's files, or tells why it may not.
//
// A folder that does not exist is created (with any missing parents) and
// made private to the user: 0700. A folder that exists keeps its mode, since
// the user chose it and may share it on purpose; it is accepted when it is
// empty or already holds Tavrin files (isTavrinFile), and refused otherwise,
// so that pointing the engine at a home or a project folder by mistake
// leaves no database files among the user's own.
Result<Unit> prepareDataFolder(const std::filesystem::path& folder);

// The names the engine keeps in its folder: the instance lock and the two
// databases with SQLite's companion files (-wal, -shm, -journal).
bool isTavrinFile(const std::string& name);

// The refusal of an existing folder that holds other files.
std::string foreignFolderMessage(const std::filesystem::path& folder);

}  // namespace tavrin
