/*
 * Turns SQLite result codes into failures whose kind is a stable code name. One overload takes a
 * ready message; the other picks the message from the connection, or from the code when there is
 * no connection, and passes it to the first.
 */
#include "core/store/sqlite_failure.hpp"

#include <sqlite3.h>

namespace tavrin::store {

namespace {

const char* primaryCodeName(int code) {
  // An extended code keeps its primary code in the low byte: SQLITE_IOERR_WRITE is 778, and 778 &
  // 0xff is 10, which is SQLITE_IOERR.
  switch (code & 0xff) {
    case SQLITE_ERROR:
      return "SQLITE_ERROR";
    case SQLITE_INTERNAL:
      return "SQLITE_INTERNAL";
    case SQLITE_PERM:
      return "SQLITE_PERM";
    case SQLITE_ABORT:
      return "SQLITE_ABORT";
    case SQLITE_BUSY:
      return "SQLITE_BUSY";
    case SQLITE_LOCKED:
      return "SQLITE_LOCKED";
    case SQLITE_NOMEM:
      return "SQLITE_NOMEM";
    case SQLITE_READONLY:
      return "SQLITE_READONLY";
    case SQLITE_INTERRUPT:
      return "SQLITE_INTERRUPT";
    case SQLITE_IOERR:
      return "SQLITE_IOERR";
    case SQLITE_CORRUPT:
      return "SQLITE_CORRUPT";
    case SQLITE_NOTFOUND:
      return "SQLITE_NOTFOUND";
    case SQLITE_FULL:
      return "SQLITE_FULL";
    case SQLITE_CANTOPEN:
      return "SQLITE_CANTOPEN";
    case SQLITE_PROTOCOL:
      return "SQLITE_PROTOCOL";
    case SQLITE_SCHEMA:
      return "SQLITE_SCHEMA";
    case SQLITE_TOOBIG:
      return "SQLITE_TOOBIG";
    case SQLITE_CONSTRAINT:
      return "SQLITE_CONSTRAINT";
    case SQLITE_MISMATCH:
      return "SQLITE_MISMATCH";
    case SQLITE_MISUSE:
      return "SQLITE_MISUSE";
    case SQLITE_NOLFS:
      return "SQLITE_NOLFS";
    case SQLITE_AUTH:
      return "SQLITE_AUTH";
    case SQLITE_RANGE:
      return "SQLITE_RANGE";
    case SQLITE_NOTADB:
      return "SQLITE_NOTADB";
    // A code outside the list still gets a valid kind, the generic one.
    default:
      return "SQLITE_ERROR";
  }
}

}  // namespace

Failure sqliteFailure(int code, std::string message) { return Failure{primaryCodeName(code), std::move(message)}; }

Failure sqliteFailure(sqlite3* db, int code) {
  // The connection's message is more specific than the code's generic text
  // ("UNIQUE constraint failed: …" rather than "constraint failed").
  const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  // The text is copied into a std::string here, because SQLite may overwrite its own buffer at the
  // next call on the connection.
  return sqliteFailure(code, message ? message : sqlite3_errstr(code));
}

}  // namespace tavrin::store
