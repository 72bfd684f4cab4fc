#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "core/store/connection.hpp"

struct sqlite3;

namespace tavrin::store {

// Takes over a connection's automatic checkpoint, so that the fsync a
// checkpoint ends with is never paid by the commit that happened to reach
// the threshold: a keystroke's journal entry and a recording block's durable
// commit each cost their own write and nothing more. After a commit that
// leaves the log at `kCheckpointPages` or beyond, a second connection copies
// the log back into the file on a thread of its own (a passive checkpoint,
// which never blocks the writer).
//
// The log stays bounded when commits never pause: a commit that leaves it at
// `kLogBoundPages` or beyond waits until a pass that started after it has
// ended. Nothing can commit meanwhile (there is one writer), so the pass
// copies every frame and the next write starts the log again from its
// beginning. A checkpoint that keeps up is never waited for.
//
// Without its own connection the automatic checkpoint stays as SQLite has it.
class Checkpointer {
 public:
  // SQLite's own threshold for an automatic checkpoint, in pages of the log.
  static constexpr int kCheckpointPages = 1000;
  static constexpr int kLogBoundPages = 4 * kCheckpointPages;

  // `writer` must outlive this.
  Checkpointer(Connection& writer, const std::filesystem::path& file, const std::string& vfs);
  // Gives the checkpoint back to the writer's connection and ends the thread
  // after the pass under way, if any. The writer checkpoints what is left
  // when it closes, as SQLite does with its last connection.
  ~Checkpointer();
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // How many commits have waited for a pass because the log reached its
  // bound; the bound's tests wait on it.
  std::uint64_t commitsHeld() const;

 private:
  static int committed(void* self, sqlite3*, const char*, int pages);
  void run();

  Connection& writer_;
  sqlite3* db_ = nullptr;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable passEnded_;
  // Passes asked for and passes ended, each numbered by the request it
  // answers: a held commit waits until the pass for its own request ends.
  std::uint64_t requested_ = 0;
  std::uint64_t ended_ = 0;
  std::uint64_t commitsHeld_ = 0;
  bool stopping_ = false;
};

}  // namespace tavrin::store
