#pragma once

#include <string>

#include "core/common/result.hpp"
#include "core/store/connection.hpp"

namespace tavrin::store {

// The local database "borvan-local-v2": its version lives in PRAGMA
// user_version, its four stores are tables.
inline constexpr const char* kDatabaseName = "borvan-local-v2";
inline constexpr int kDatabaseVersion = 2;

// Brings a database of a lower version up to kDatabaseVersion in one
// transaction: from nothing the record and media stores, from below 2 the two
// recording stores. Both steps run for a new file. Existing rows are kept.
Result<Unit> upgradeDatabase(Connection& connection);

// Every statement that makes a new database of kDatabaseVersion, as one
// text: what a restored backup's tables are compared against.
std::string currentSchema();

}  // namespace tavrin::store
