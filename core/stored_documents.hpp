#pragma once

#include <filesystem>
#include <string>

#include "core/common/result.hpp"

namespace tavrin {

// The two database files of a data folder, as they are (or will be) named in it.
struct DataFiles {
  std::filesystem::path database;
  std::filesystem::path preferences;
};

// Reads every stored document of `files` with the reader the engine loads it
// with: the library's packages, the history's entries, the running sessions
// and their journal copies, the last result, the full mock, the recordings'
// headers, and every other record as the JSON text each must be. Fails on the
// first that would not load, naming it for the user: "The backup *name* is
// damaged (the test “Test 3” cannot be read). Nothing was restored."
//
// The tables are read row by row through one statement each, so a backup of
// any size holds one document in memory at a time. Reads only.
Result<Unit> checkStoredDocuments(const DataFiles& files, const std::string& shownName);

}  // namespace tavrin
