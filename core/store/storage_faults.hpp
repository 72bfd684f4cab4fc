#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3_vfs;

namespace tavrin::store {

// Faults the engine can be told to meet on its own storage, so that tests
// see real SQLite error paths (a failed write, a failed fsync, a full disk)
// in the ordinary build. Each can be switched at any moment.
struct StorageFaults {
  std::atomic<bool> failWrites{false};  // every write fails with an I/O error
  std::atomic<bool> failSyncs{false};   // every fsync fails with an I/O error
  std::atomic<int64_t> spaceLeft{-1};   // bytes that may still be written; -1 for no limit

  // Told after every transaction that wrote something has committed, in
  // either database file, with how many have committed so far (1 for the
  // first). A crash test stops the process here to crash between any two
  // writes. Set before the engine opens its files; it runs on the thread that
  // committed.
  std::function<void(int64_t)> afterCommit;
  std::atomic<int64_t> commits{0};

  // Told before each fsync of a database file itself, not of its log, with
  // the file's path. In WAL mode only a checkpoint syncs the file (and the
  // switch to WAL when a file is new), so a test holds a checkpoint under
  // way here. Set before the engine opens; it runs on the thread that syncs.
  std::function<void(const std::string&)> beforeDatabaseSync;
};

// A SQLite file system that passes everything through to the default one and
// applies the faults on the way. It stays registered for its own lifetime,
// which must cover every connection opened through it.
class FaultVfs {
 public:
  explicit FaultVfs(std::shared_ptr<StorageFaults> faults);
  ~FaultVfs();
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  const std::string& name() const { return name_; }
  StorageFaults& faults() { return *faults_; }
  sqlite3_vfs* base() { return base_; }
  // Whether the write-ahead log of the database `file` was written during
  // the write transaction under way; the log and the database share it.
  std::atomic<bool>* logWritten(const std::string& file);

 private:
  std::shared_ptr<StorageFaults> faults_;
  std::string name_;
  sqlite3_vfs* base_;
  std::unique_ptr<sqlite3_vfs> vfs_;
  std::mutex logsMutex_;
  std::map<std::string, std::unique_ptr<std::atomic<bool>>> logs_;
};

}  // namespace tavrin::store
