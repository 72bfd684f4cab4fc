#include "core/store/preference_store.hpp"

#include <sqlite3.h>

namespace tavrin::store {

namespace {

// SQLite's own threshold for an automatic checkpoint, in pages of the log.
constexpr int kCheckpointPages = 1000;

}  // namespace

// Takes over the connection's automatic checkpoint: after a commit that
// leaves the log at the threshold or beyond, a second connection copies the
// log back into the file in the background (a passive checkpoint, which never
// blocks the writer). Without its own connection the automatic one stays.
class PreferenceStore::Checkpointer {
 public:
  Checkpointer(Connection& writer, const std::filesystem::path& file, const std::string& vfs) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, vfs.empty() ? nullptr : vfs.c_str()) != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
      return;
    }
    sqlite3_wal_hook(writer.handle(), &Checkpointer::committed, this);
    thread_ = std::thread([this] { run(); });
  }
  ~Checkpointer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    sqlite3_close(db_);
  }

 private:
  static int committed(void* self, sqlite3*, const char*, int pages) {
    if (pages >= kCheckpointPages) {
      auto* checkpointer = static_cast<Checkpointer*>(self);
      {
        std::lock_guard lock(checkpointer->mutex_);
        checkpointer->due_ = true;
      }
      checkpointer->wake_.notify_one();
    }
    return SQLITE_OK;
  }
  void run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return due_ || stopping_; });
      if (stopping_) return;
      due_ = false;
      lock.unlock();
      (void)sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
  }

  sqlite3* db_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool due_ = false;
  bool stopping_ = false;
};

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

// The checkpointer goes first: its hook must not outlive it, and its
// connection must close before the writer's, which then checkpoints the rest.
PreferenceStore::~PreferenceStore() {
  if (connection_) sqlite3_wal_hook(connection_->handle(), nullptr, nullptr);
  checkpointer_.reset();
}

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
