#include "core/engine.hpp"

#include "core/data_folder.hpp"
#include "core/import/library_export.hpp"
#include "core/store/backup_reader.hpp"
#include "core/store/backup_writer.hpp"
#include "core/store/random_id.hpp"
#include "core/store/restore_swap.hpp"
#include "core/stored_documents.hpp"

namespace tavrin {

namespace {

// A page renews its lease every few seconds while it runs. A browser may
// slow a hidden tab's timers to one a minute, so the lease outlasts that;
// a page that closes normally lets go at once and never waits this out.
constexpr int64_t kPageLeaseMilliseconds = 75'000;

}  // namespace

std::filesystem::path Engine::databaseFile(const std::filesystem::path& dataFolder) {
  return dataFolder / "borvan-local-v2.sqlite";
}

std::filesystem::path Engine::preferenceFile(const std::filesystem::path& dataFolder) {
  return dataFolder / "preferences.sqlite";
}

Engine::Engine(const std::filesystem::path& dataFolder, EngineSettings settings)
    : dataFolder_(dataFolder),
      settings_(settings),
      time_(settings.time ? *settings.time : store::systemTimeSource()),
      shippedFiles_(std::move(settings.shippedFiles)),
      runId_(store::randomUuid()),
      readers_(settings.documentReaders),
      pageLock_(kPageLeaseMilliseconds, changes_) {
  // The folder holds everything the candidate wrote and said: a folder that
  // is not ours to use is refused before any file is made in it.
  if (Result<Unit> prepared = prepareDataFolder(dataFolder_); !prepared.ok()) {
    lockRefusal_ = prepared.failure();
    return;
  }
  Result<store::InstanceLock> lock = store::InstanceLock::acquire(dataFolder_);
  if (!lock.ok()) {
    lockRefusal_ = lock.failure();
    return;
  }
  folderLock_.emplace(std::move(lock).value());
  // Before the staging folder goes: a restore cut short may still need it.
  if (Result<Unit> finished = store::finishInterruptedRestore(dataFolder_); !finished.ok()) {
    lockRefusal_ = finished.failure();
    folderLock_.reset();
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(downloadsFolder(), ignored);
  std::filesystem::remove_all(store::restoreStagingFolder(dataFolder_), ignored);
  if (settings.faults) faultVfs_ = std::make_unique<store::FaultVfs>(settings.faults);
  openStores();
}

void Engine::openStores() {
  std::string vfs = faultVfs_ ? faultVfs_->name() : std::string();
  database_ = std::make_unique<store::LocalDatabase>(databaseFile(dataFolder_), vfs);
  preferences_ = std::make_unique<store::PreferenceStore>(preferenceFile(dataFolder_), vfs);
  queue_ = std::make_unique<store::WriteQueue>();
  journal_ = std::make_unique<store::Journal>(*preferences_, *queue_);
  recordings_ = std::make_unique<store::RecordingStore>(
      *database_, *queue_, [this] { return static_cast<double>(time_.wallMilliseconds()); });
  store_ = std::make_unique<store::LocalStore>(*database_, *queue_, *journal_, *recordings_);
  clock_ = std::make_unique<store::ExamClock>(time_);
  library_ = std::make_unique<content::Library>(*store_, *journal_);
  work_ = std::make_unique<productive::WorkStore>(*store_, *journal_, *recordings_,
                                                  productive::WorkStore::Clocks{*clock_, time_},
                                                  [this] { return library_->cleanLegacyLibrary(); });
  exam_ = std::make_unique<objective::ExamStore>(
      *store_, *journal_, *preferences_, *clock_, time_, [this] { return library_->cleanLegacyLibrary(); },
      settings_.frequentSaveHold);
  mock_ = std::make_unique<library::MockRuns>(*store_, *clock_, *exam_, *work_);
  history_ = std::make_unique<library::History>(*store_);
  queue_->countChangesOn(changes_);
  work_->published().countChangesOn(changes_);
  exam_->published().countChangesOn(changes_);
}

Result<Unit> Engine::exportBundle(const std::string& id, const std::filesystem::path& destination) {
  return import::exportLibraryTest(*store_, databaseFile(dataFolder_), shippedFiles_, id, destination);
}

Result<Unit> Engine::backUpData(const std::filesystem::path& destination) {
  if (!ownsDataFolder()) return *lockRefusal_;
  queue_->waitForEarlierWrites();
  return store::writeBackup({databaseFile(dataFolder_), preferenceFile(dataFolder_)}, destination,
                            time_.wallMilliseconds());
}

Result<std::filesystem::path> Engine::restoreBackup(const std::filesystem::path& file, const std::string& shownName,
                                                    const std::function<void()>& beforeClosing) {
  if (!ownsDataFolder()) return *lockRefusal_;
  store::StagedRestore staged = TAVRIN_TRY(store::stageRestore(file, shownName, dataFolder_));
  // Every document is read as the stores would read it before anything is
  // replaced: a backup that passes the file's checks may still hold a package
  // the library cannot list.
  if (Result<Unit> readable = checkStoredDocuments({staged.database, staged.preferences}, shownName); !readable.ok()) {
    std::error_code ignored;
    std::filesystem::remove_all(staged.folder, ignored);
    return readable.failure();
  }
  Result<std::filesystem::path> replaced = withStoresClosed(
      beforeClosing, [&] { return store::putRestoreInPlace(staged, dataFolder_, time_.wallMilliseconds()); });
  std::error_code ignored;
  std::filesystem::remove_all(staged.folder, ignored);
  return replaced;
}

std::optional<store::ReplacedData> Engine::lastRestore() const {
  if (!ownsDataFolder()) return std::nullopt;
  return store::lastRestore(dataFolder_);
}

Result<std::filesystem::path> Engine::undoLastRestore(const std::function<void()>& beforeClosing) {
  if (!ownsDataFolder()) return *lockRefusal_;
  if (!store::lastRestore(dataFolder_)) return Failure::error("There is no restore to undo.");
  return withStoresClosed(beforeClosing, [&] { return store::undoLastRestore(dataFolder_, time_.wallMilliseconds()); });
}

Result<std::filesystem::path> Engine::withStoresClosed(const std::function<void()>& beforeClosing,
                                                       const std::function<Result<std::filesystem::path>()>& swap) {
  if (beforeClosing) beforeClosing();
  closeStores();
  // Opened again whatever happened: on a failure the files are back as they were.
  Result<std::filesystem::path> swapped = swap();
  openStores();
  return swapped;
}

// Queued writes and kept failures refer to the record store and the journal,
// which go before the queue does: the queue drains, trying each kept failure
// once more, before any member is taken down. Then the members go in the
// reverse of their making.
void Engine::closeStores() {
  if (queue_) queue_->drain();
  history_.reset();
  mock_.reset();
  exam_.reset();
  work_.reset();
  library_.reset();
  clock_.reset();
  store_.reset();
  recordings_.reset();
  journal_.reset();
  queue_.reset();
  preferences_.reset();
  database_.reset();
}

Engine::~Engine() {
  readers_.stop();
  closeStores();
}

}  // namespace tavrin
