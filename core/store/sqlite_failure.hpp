#pragma once

#include <string>

#include "core/common/result.hpp"

struct sqlite3;

namespace tavrin::store {

// A failure of the storage engine keeps the storage engine's own kind: the
// name of SQLite's primary result code ("SQLITE_FULL", "SQLITE_IOERR", …), and
// SQLite's description of what went wrong as the message. The interface then
// shows, for example, "SQLITE_FULL: database or disk is full".
Failure sqliteFailure(int code, std::string message);

// The failure of the last call on `db`, with the connection's own message.
Failure sqliteFailure(sqlite3* db, int code);

}  // namespace tavrin::store
