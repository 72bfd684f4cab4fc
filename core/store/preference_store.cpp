#include "core/store/preference_store.hpp"

namespace tavrin::store {

PreferenceStore::PreferenceStore(const std::filesystem::path& file, const std::string& vfs) {
  Result<std::unique_ptr<Connection>> opened = Connection::open(file, vfs);
  if (!opened.ok()) {
    openFailure_ = opened.failure();
    return;
  }
  std::unique_ptr<Connection> connection = std::move(opened).value();
  Result<Unit> created =
      connection->exec((std::string("CREATE TABLE IF NOT EXISTS preferences ") + kPreferencesColumns).c_str());
  if (!created.ok()) {
    openFailure_ = created.failure();
    return;
  }
  connection_ = std::move(connection);
  checkpointer_ = std::make_unique<Checkpointer>(*connection_, file, vfs);
}

// The checkpointer goes first: its connection must close before the
// writer's, which then checkpoints the rest.
PreferenceStore::~PreferenceStore() { checkpointer_.reset(); }

Result<std::optional<std::string>> PreferenceStore::get(std::string_view key) {
  if (!connection_) return *openFailure_;
  return connection_->read([&]() -> Result<std::optional<std::string>> {
    Query query = TAVRIN_TRY(connection_->query("SELECT value FROM preferences WHERE key = ?1"));
    query.bind(1, key);
    if (!TAVRIN_TRY(query.step())) return std::optional<std::string>();
    return std::optional<std::string>(query.text(0));
  });
}

// Each write is committed before it returns: a journal entry must survive a
// crash of the process in the very next instant.
Result<Unit> PreferenceStore::put(std::string_view key, std::string_view text) {
  if (!connection_) return *openFailure_;
  return connection_->transaction(Durability::Normal, [&]() -> Result<Unit> {
    Query query = TAVRIN_TRY(connection_->query("INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)"));
    return query.bind(1, key).bind(2, text).run();
  });
}

Result<Unit> PreferenceStore::remove(std::string_view key) {
  if (!connection_) return *openFailure_;
  return connection_->transaction(Durability::Normal, [&]() -> Result<Unit> {
    Query query = TAVRIN_TRY(connection_->query("DELETE FROM preferences WHERE key = ?1"));
    return query.bind(1, key).run();
  });
}

}  // namespace tavrin::store
