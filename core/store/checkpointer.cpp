#include "core/store/checkpointer.hpp"

#include <sqlite3.h>

namespace tavrin::store {

Checkpointer::Checkpointer(Connection& writer, const std::filesystem::path& file, const std::string& vfs)
    : writer_(writer) {
  // A connection learns that its file is in WAL mode only when it first
  // reads it; until then a checkpoint through it does nothing at all, and the
  // log would grow for as long as the writer stays open.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, vfs.empty() ? nullptr : vfs.c_str()) != SQLITE_OK ||
      sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_wal_hook(writer_.handle(), &Checkpointer::committed, this);
  thread_ = std::thread([this] { run(); });
}

// The hook goes first, so no commit can reach a checkpointer that is gone;
// the connection closes before the writer's, which then checkpoints the rest.
Checkpointer::~Checkpointer() {
  if (!db_) return;
  sqlite3_wal_hook(writer_.handle(), nullptr, nullptr);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  passEnded_.notify_all();
  thread_.join();
  sqlite3_close(db_);
}

std::uint64_t Checkpointer::commitsHeld() const {
  std::lock_guard lock(mutex_);
  return commitsHeld_;
}

// Runs on the writer's thread after each commit, outside its transaction.
int Checkpointer::committed(void* self, sqlite3*, const char*, int pages) {
  if (pages < kCheckpointPages) return SQLITE_OK;
  auto* checkpointer = static_cast<Checkpointer*>(self);
  std::unique_lock lock(checkpointer->mutex_);
  std::uint64_t request = ++checkpointer->requested_;
  checkpointer->wake_.notify_one();
  if (pages < kLogBoundPages) return SQLITE_OK;
  ++checkpointer->commitsHeld_;
  checkpointer->passEnded_.wait(lock, [&] { return checkpointer->ended_ >= request || checkpointer->stopping_; });
  return SQLITE_OK;
}

void Checkpointer::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return requested_ > ended_ || stopping_; });
    if (stopping_) return;
    // Every request made so far is answered by this pass: it copies every
    // frame committed before it began.
    std::uint64_t answering = requested_;
    lock.unlock();
    (void)sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
    ended_ = answering;
    passEnded_.notify_all();
  }
}

}  // namespace tavrin::store
