#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/content/library.hpp"
#include "core/import/document_readers.hpp"
#include "core/import/shipped_files.hpp"
#include "core/library/history.hpp"
#include "core/library/mock_runs.hpp"
#include "core/objective/exam_store.hpp"
#include "core/productive/work_store.hpp"
#include "core/store/exam_clock.hpp"
#include "core/store/instance_lock.hpp"
#include "core/store/instance_lock_holder.hpp"
#include "core/store/journal.hpp"
#include "core/store/local_database.hpp"
#include "core/store/local_store.hpp"
#include "core/store/preference_store.hpp"
#include "core/store/recording_store.hpp"
#include "core/store/restore_undo.hpp"
#include "core/store/storage_faults.hpp"
#include "core/store/time_source.hpp"
#include "core/store/write_queue.hpp"

namespace tavrin {

// What a front or a test sets up for the engine. The application sets only
// the reader of its own files; the rest is for tests.
struct EngineSettings {
  // The clock the engine reads; the computer's own when null.
  store::TimeSource* time = nullptr;
  // Faults to meet on storage (a failing write or fsync, a full disk); the
  // files are reached without any shim when null.
  std::shared_ptr<store::StorageFaults> faults;
  // How long a change made several times a second (a playback position) may
  // wait for newer copies before it is stored.
  std::chrono::milliseconds frequentSaveHold = store::RunningSessionRecord::kHold;
  // The files the application ships, which a package may name as media (the
  // demonstration's recordings). Without it only stored media can be exported.
  import::ShippedFiles shippedFiles = nullptr;
  // What a document may cost the reader process that parses it (time,
  // memory, how many at once); tests lower them to meet a bomb quickly.
  import::ReaderLimits documentReaders{};
};

// The engine of one data folder: its local database, preference store and
// journal, the write queue, the recording store and the exam clock. Opening
// never throws: a database that cannot be opened is remembered, and every
// operation that needs it fails with that error.
//
// Only one engine works on a folder at a time. An engine that finds the
// folder locked by another, or finds a folder it may not use (see
// prepareDataFolder), opens none of its files: it keeps the refusal, and its
// stores must not be reached (ownsDataFolder() is false).
class Engine {
 public:
  explicit Engine(const std::filesystem::path& dataFolder, EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  bool ownsDataFolder() const { return !lockRefusal_.has_value(); }
  // Why this engine may not touch the folder ("Already open in another
  // window", or the folder's own refusal).
  const std::optional<Failure>& lockRefusal() const { return lockRefusal_; }
  // Which page of the interface holds the instance lock.
  store::InstanceLockHolder& pageLock() { return pageLock_; }
  // Counts every change a page follows (sessions, save state, page lock).
  ChangeSignal& changes() { return changes_; }
  // New each time an engine starts, so a page can tell that the engine it
  // talks to is not the one that acknowledged its earlier changes.
  const std::string& runId() const { return runId_; }
  static std::filesystem::path databaseFile(const std::filesystem::path& dataFolder);
  static std::filesystem::path preferenceFile(const std::filesystem::path& dataFolder);

  store::LocalStore& store() { return *store_; }
  store::RecordingStore& recordings() { return *recordings_; }
  store::Journal& journal() { return *journal_; }
  store::PreferenceStore& preferences() { return *preferences_; }
  store::WriteQueue& writeQueue() { return *queue_; }
  store::ExamClock& clock() { return *clock_; }
  // The test library; the one-time clean-up of retired entries runs once per engine.
  content::Library& library() { return *library_; }
  store::TimeSource& time() { return time_; }
  // The reader processes through which every untrusted document is parsed.
  tavrin::import::DocumentReaders& documentReaders() { return readers_; }
  // Kills every document reader at once and starts no more: a front that is
  // shutting down calls it first, so that no call waits on a document.
  void stopDocumentReaders() { readers_.stop(); }
  // Writes the library test `id` with all its media as a bundle at
  // `destination`; the window's save dialog and the browser's download both
  // come here.
  Result<Unit> exportBundle(const std::string& id, const std::filesystem::path& destination);
  // Where a bundle waits while it is downloaded. Emptied when the engine
  // opens, so a download cut short by a crash leaves nothing behind for long.
  std::filesystem::path downloadsFolder() const { return dataFolder_ / "downloads"; }
  // Writes one file holding a consistent copy of the local database and the
  // preference store to `destination` (see core/store/backup_format.hpp).
  // Every write acknowledged before the call is in it: the write queue is
  // drained first, and the caller runs nothing else meanwhile.
  Result<Unit> backUpData(const std::filesystem::path& destination);
  // Replaces the folder's data with the backup `file` and opens the stores
  // again on it; answers the folder that keeps the replaced files. The backup
  // is checked in full first; a refused one changes nothing and leaves the
  // stores open. `beforeClosing` runs once the backup has passed, just before
  // the stores close: the front stops every call that might still reach them.
  // Every reference to a store taken before the call is stale afterwards.
  Result<std::filesystem::path> restoreBackup(const std::filesystem::path& file, const std::string& shownName,
                                              const std::function<void()>& beforeClosing);
  // The restore an undo would take back: the newest replaced-… folder that
  // still holds the data a restore replaced. None when there is nothing to undo.
  std::optional<store::ReplacedData> lastRestore() const;
  // Puts the data the last restore replaced back in place and opens the
  // stores again on it; the data it replaces is kept in a new undone-…
  // folder, which it answers. `beforeClosing` as for restoreBackup.
  Result<std::filesystem::path> undoLastRestore(const std::function<void()>& beforeClosing);
  // The Writing or Speaking session in progress.
  productive::WorkStore& work() { return *work_; }
  // The Listening or Reading session in progress, its result and the display preferences.
  objective::ExamStore& exam() { return *exam_; }
  // The full mock that ties Listening, Reading and Writing of one package together.
  library::MockRuns& mock() { return *mock_; }
  // The submitted sections as the history and the mistake notebook read them.
  library::History& history() { return *history_; }

  // Ends every live link and wait, now and later; the first step of shutting
  // a front down, and of a restore.
  void releaseWaiters() {
    changes_.release();
    if (!ownsDataFolder()) return;
    queue_->releaseWaiters();
    work_->published().releaseWaiters();
    exam_->published().releaseWaiters();
  }

 private:
  void openStores();
  void closeStores();
  // Runs `swap` (a restore's or an undo's) with every store closed, after
  // `beforeClosing`, and opens the stores again whatever its outcome.
  Result<std::filesystem::path> withStoresClosed(const std::function<void()>& beforeClosing,
                                                 const std::function<Result<std::filesystem::path>()>& swap);

  std::filesystem::path dataFolder_;
  EngineSettings settings_;
  store::TimeSource& time_;
  import::ShippedFiles shippedFiles_;
  // Taken before any file of the folder is opened and given up after all of
  // them are closed.
  std::optional<store::InstanceLock> folderLock_;
  std::optional<Failure> lockRefusal_;
  std::string runId_;
  import::DocumentReaders readers_;
  ChangeSignal changes_;
  store::InstanceLockHolder pageLock_;
  // Declared in the order of construction; destruction runs backwards, so the
  // queue drains its last writes while the database is still open.
  std::unique_ptr<store::FaultVfs> faultVfs_;
  std::unique_ptr<store::LocalDatabase> database_;
  std::unique_ptr<store::PreferenceStore> preferences_;
  std::unique_ptr<store::WriteQueue> queue_;
  std::unique_ptr<store::Journal> journal_;
  std::unique_ptr<store::RecordingStore> recordings_;
  std::unique_ptr<store::LocalStore> store_;
  std::unique_ptr<store::ExamClock> clock_;
  std::unique_ptr<content::Library> library_;
  std::unique_ptr<productive::WorkStore> work_;
  std::unique_ptr<objective::ExamStore> exam_;
  std::unique_ptr<library::MockRuns> mock_;
  std::unique_ptr<library::History> history_;
};  // namespace tavrin

}  // namespace tavrin
