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
  connection_ = std::move(connection);
  checkpointer_ = std::make_unique<Checkpointer>(*connection_, file, vfs);
}

// The checkpointer goes first: its connection must close before the
// writer's, which then checkpoints the rest and removes the log.
LocalDatabase::~LocalDatabase() { checkpointer_.reset(); }

Result<Connection*> LocalDatabase::connection() {
  if (openFailure_) return *openFailure_;
  return connection_.get();
}

}  // namespace tavrin::store
