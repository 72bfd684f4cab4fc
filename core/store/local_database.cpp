/*
 * Opens and upgrades the database once, in the constructor, and keeps either the connection or the
 * failure for connection() to return.
 */
#include "core/store/local_database.hpp"

#include "core/store/schema.hpp"

namespace tavrin::store {

LocalDatabase::LocalDatabase(const std::filesystem::path& file, const std::string& vfs) {
  Result<std::unique_ptr<Connection>> opened = Connection::open(file, vfs);
  if (!opened.ok()) {
    openFailure_ = opened.failure();
    return;
  }
  std::unique_ptr<Connection> connection = std::move(opened).value();
  if (Result<Unit> upgraded = upgradeDatabase(*connection); !upgraded.ok()) {
    openFailure_ = upgraded.failure();
    return;
  }
  // Kept only after the upgrade succeeds, so connection() never hands out a database whose upgrade
  // failed.
  connection_ = std::move(connection);
}

Result<Connection*> LocalDatabase::connection() {
  if (openFailure_) return *openFailure_;
  return connection_.get();
}

}  // namespace tavrin::store
