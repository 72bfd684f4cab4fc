#include "core/store/preference_store.hpp"

namespace tavrin::store {

namespace {

Failure unusable() { return Failure::error("The preference store is not available."); }

}  // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& file, const std::string& vfs) {
  Result<std::unique_ptr<Connection>> opened = Connection::open(file, vfs);
  if (!opened.ok()) return;
  std::unique_ptr<Connection> connection = std::move(opened).value();
  if (!connection->exec("CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)").ok())
    return;
  connection_ = std::move(connection);
}

PreferenceStore::~PreferenceStore() = default;

Result<std::optional<std::string>> PreferenceStore::get(std::string_view key) {
  if (!connection_) return unusable();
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
  if (!connection_) return unusable();
  return connection_->transaction(Durability::Normal, [&]() -> Result<Unit> {
    Query query = TAVRIN_TRY(connection_->query("INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)"));
    return query.bind(1, key).bind(2, text).run();
  });
}

Result<Unit> PreferenceStore::remove(std::string_view key) {
  if (!connection_) return unusable();
  return connection_->transaction(Durability::Normal, [&]() -> Result<Unit> {
    Query query = TAVRIN_TRY(connection_->query("DELETE FROM preferences WHERE key = ?1"));
    return query.bind(1, key).run();
  });
}

}  // namespace tavrin::store
