/*
 * Implements a SQLite file system that forwards to the default one and injects write, sync and
 * disk-full failures on the way. SQLite calls the static functions below; each finds its FaultVfs
 * through the file or through pAppData, and from there the shared fault switches. Commits are
 * detected by pairing two events: a write to the log raises a flag shared with the database file,
 * and the release of the writer lock on that database consumes it. The FaultVfs must outlive its
 * open files, since they hold pointers into it.
 */
#include "core/store/storage_faults.hpp"

#include <sqlite3.h>

#include <string>

namespace tavrin::store {

namespace {

// SQLite allocates the memory for this struct and knows it only as an sqlite3_file, so `base` must
// stay the first member for the casts in asFault to hold.
struct FaultFile {
  sqlite3_file base;
  sqlite3_io_methods methods;
  FaultVfs* owner;
  sqlite3_file* real;  // lives right behind this struct
  // For a database and its write-ahead log: whether the log was written in
  // the write transaction under way. Null for every other file.
  std::atomic<bool>* logWritten;
  // Both the database and its log carry the flag pointer, but only writes to the log may raise it;
  // a checkpoint writing to the database must not count as a commit.
  bool isLog;
  // The path of a main database file, which SQLite keeps until the file
  // closes; null for every other file.
  const char* databaseName;
};

// SQLite's lock of the one writer of a database in WAL mode: the first slot
// of the shared-memory locks. Its release ends a write transaction, and when
// the log was written in it, that transaction committed.
constexpr int kWalWriteLock = 0;
constexpr const char kLogSuffix[] = "-wal";

FaultFile* asFault(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file); }
sqlite3_file* real(sqlite3_file* file) { return asFault(file)->real; }
FaultVfs* owner(sqlite3_vfs* vfs) { return static_cast<FaultVfs*>(vfs->pAppData); }

int faultClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int faultRead(sqlite3_file* f, void* out, int n, sqlite3_int64 offset) {
  return real(f)->pMethods->xRead(real(f), out, n, offset);
}

int faultWrite(sqlite3_file* f, const void* data, int n, sqlite3_int64 offset) {
  StorageFaults& faults = asFault(f)->owner->faults();
  if (faults.failWrites.load()) return SQLITE_IOERR_WRITE;
  // A negative value means no limit and skips the loop. Otherwise the bytes are reserved before
  // the write, and a failed exchange reloads `left` and checks again, so two threads cannot spend
  // the same space.
  for (int64_t left = faults.spaceLeft.load(); left >= 0;) {
    // With 5000 bytes left, a write of 4096 leaves 904; the next 4096 does not fit, so nothing of
    // it is written and the remainder drops to 0. Later, smaller writes then fail too, as on a
    // full disk.
    if (left < n) {
      faults.spaceLeft.store(0);
      return SQLITE_FULL;
    }
    if (faults.spaceLeft.compare_exchange_weak(left, left - n)) break;
  }
  int code = real(f)->pMethods->xWrite(real(f), data, n, offset);
  // Only a write that succeeded raises the flag; an injected or real failure leaves it as it was.
  if (code == SQLITE_OK && asFault(f)->isLog) asFault(f)->logWritten->store(true);
  return code;
}

int faultTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int faultSync(sqlite3_file* f, int flags) {
  StorageFaults& faults = asFault(f)->owner->faults();
  // An injected failure comes first, so beforeDatabaseSync is not told of a sync that will not be
  // attempted.
  if (faults.failSyncs.load()) return SQLITE_IOERR_FSYNC;
  if (asFault(f)->databaseName && faults.beforeDatabaseSync) faults.beforeDatabaseSync(asFault(f)->databaseName);
  return real(f)->pMethods->xSync(real(f), flags);
}
int faultFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int faultLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int faultUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int faultCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int faultFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int faultSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int faultDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int faultShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int faultShmLock(sqlite3_file* f, int offset, int n, int flags) {
  // The real lock is released before the commit is reported, so another connection may already be
  // writing while afterCommit runs.
  int code = real(f)->pMethods->xShmLock(real(f), offset, n, flags);
  bool writerDone = offset == kWalWriteLock && (flags & SQLITE_SHM_UNLOCK) && (flags & SQLITE_SHM_EXCLUSIVE);
  FaultFile* file = asFault(f);
  // The exchange reads and clears the flag in one step, so a transaction with many log writes
  // counts once and the next starts clean. A writer that never touched the log is not counted.
  if (writerDone && file->logWritten && file->logWritten->exchange(false)) {
    StorageFaults& faults = file->owner->faults();
    int64_t committed = ++faults.commits;
    if (faults.afterCommit) faults.afterCommit(committed);
  }
  return code;
}
void faultShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int faultShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int faultFetch(sqlite3_file* f, sqlite3_int64 offset, int n, void** out) {
  return real(f)->pMethods->xFetch(real(f), offset, n, out);
}
int faultUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

int faultOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  FaultFile* f = asFault(file);
  f->owner = owner(vfs);
  // The real file's structure begins directly after this one, in the extra room that szOsFile asks
  // for in the constructor.
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  // SQLite calls xClose only on a file whose methods are set, so this stays null until the real
  // file is open.
  f->base.pMethods = nullptr;
  f->logWritten = nullptr;
  f->isLog = false;
  f->databaseName = name && (flags & SQLITE_OPEN_MAIN_DB) ? name : nullptr;
  if (name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL))) {
    std::string file = name;
    f->isLog = (flags & SQLITE_OPEN_WAL) != 0;
    // The database and its log must look up the same flag: "a.db-wal" loses 4 characters and
    // becomes "a.db". sizeof counts the terminating zero, hence the minus 1.
    if (f->isLog && file.ends_with(kLogSuffix)) file.resize(file.size() - (sizeof kLogSuffix - 1));
    f->logWritten = f->owner->logWritten(file);
  }
  sqlite3_vfs* base = f->owner->base();
  int code = base->xOpen(base, name, f->real, flags, outFlags);
  // Without methods the real file needs no close, and leaving base.pMethods null tells SQLite the
  // same. If the real open failed but did set methods, the wrapper is completed so that the close
  // is passed on.
  if (!f->real->pMethods) return code;
  // Only the methods the real file offers are offered on, at its version.
  f->methods = sqlite3_io_methods{f->real->pMethods->iVersion,
                                  faultClose,
                                  faultRead,
                                  faultWrite,
                                  faultTruncate,
                                  faultSync,
                                  faultFileSize,
                                  faultLock,
                                  faultUnlock,
                                  faultCheckReservedLock,
                                  faultFileControl,
                                  faultSectorSize,
                                  faultDeviceCharacteristics,
                                  faultShmMap,
                                  faultShmLock,
                                  faultShmBarrier,
                                  faultShmUnmap,
                                  faultFetch,
                                  faultUnfetch};
  f->base.pMethods = &f->methods;
  return code;
}

sqlite3_vfs* base(sqlite3_vfs* vfs) { return owner(vfs)->base(); }
int faultDelete(sqlite3_vfs* v, const char* name, int sync) { return base(v)->xDelete(base(v), name, sync); }
int faultAccess(sqlite3_vfs* v, const char* name, int flags, int* out) {
  return base(v)->xAccess(base(v), name, flags, out);
}
int faultFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
  return base(v)->xFullPathname(base(v), name, n, out);
}
int faultRandomness(sqlite3_vfs* v, int n, char* out) { return base(v)->xRandomness(base(v), n, out); }
int faultSleep(sqlite3_vfs* v, int micros) { return base(v)->xSleep(base(v), micros); }
int faultCurrentTime(sqlite3_vfs* v, double* out) { return base(v)->xCurrentTime(base(v), out); }
int faultGetLastError(sqlite3_vfs* v, int n, char* out) { return base(v)->xGetLastError(base(v), n, out); }
int faultCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return base(v)->xCurrentTimeInt64(base(v), out); }

// SQLite finds file systems by name, so each instance in the process needs its own.
std::atomic<int> nextVfsNumber{0};

}  // namespace

FaultVfs::FaultVfs(std::shared_ptr<StorageFaults> faults)
    : faults_(std::move(faults)),
      name_("tavrin-faults-" + std::to_string(nextVfsNumber++)),
      base_(sqlite3_vfs_find(nullptr)),
      vfs_(std::make_unique<sqlite3_vfs>()) {
  *vfs_ = sqlite3_vfs{};
  // Version 2 of the structure adds xCurrentTimeInt64 and ends before the system call hooks of
  // version 3, which are not filled in.
  vfs_->iVersion = 2;
  // SQLite allocates this many bytes per open file: the wrapper followed by the default file
  // system's own structure.
  vfs_->szOsFile = static_cast<int>(sizeof(FaultFile)) + base_->szOsFile;
  vfs_->mxPathname = base_->mxPathname;
  // SQLite keeps this pointer rather than a copy, so name_ must not change while the file system
  // is registered.
  vfs_->zName = name_.c_str();
  vfs_->pAppData = this;
  vfs_->xOpen = faultOpen;
  vfs_->xDelete = faultDelete;
  vfs_->xAccess = faultAccess;
  vfs_->xFullPathname = faultFullPathname;
  vfs_->xRandomness = faultRandomness;
  vfs_->xSleep = faultSleep;
  vfs_->xCurrentTime = faultCurrentTime;
  vfs_->xGetLastError = faultGetLastError;
  vfs_->xCurrentTimeInt64 = faultCurrentTimeInt64;
  // The 0 keeps it from becoming the default, so only connections that ask for it by name meet the
  // faults.
  sqlite3_vfs_register(vfs_.get(), 0);
}

FaultVfs::~FaultVfs() { sqlite3_vfs_unregister(vfs_.get()); }

std::atomic<bool>* FaultVfs::logWritten(const std::string& file) {
  std::lock_guard lock(logsMutex_);
  // Entries stay until the FaultVfs is destroyed, and each flag has its own allocation, so open
  // files can keep the pointer while others are added. The lock covers the map only; the flag
  // itself is atomic.
  std::unique_ptr<std::atomic<bool>>& flag = logs_[file];
  if (!flag) flag = std::make_unique<std::atomic<bool>>(false);
  return flag.get();
}

}  // namespace tavrin::store
