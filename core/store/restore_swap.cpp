#include "core/store/restore_swap.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

namespace tavrin::store {

namespace {

constexpr const char* kSuffixes[] = {"", "-wal", "-shm", "-journal"};

// The names of both databases with every file SQLite keeps beside them.
std::vector<std::filesystem::path> tavrinFileNames(const StagedRestore& staged) {
  std::vector<std::filesystem::path> names;
  for (const std::filesystem::path& file : {staged.database, staged.preferences})
    for (const char* suffix : kSuffixes) names.emplace_back(file.filename().string() + suffix);
  return names;
}

// The staging's files in the order they go into place: the database first.
std::vector<std::filesystem::path> stagedFiles(const StagedRestore& staged) {
  std::vector<std::filesystem::path> files;
  for (const std::filesystem::path& name : tavrinFileNames(staged)) files.push_back(staged.folder / name);
  return files;
}

}  // namespace

std::filesystem::path folderForMoment(const std::filesystem::path& dataFolder, std::string_view prefix,
                                      std::int64_t wallMilliseconds) {
  std::time_t seconds = static_cast<std::time_t>(wallMilliseconds / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char moment[32];
  std::strftime(moment, sizeof moment, "%Y-%m-%d-%H%M%S", &local);
  std::string name = std::string(prefix) + moment;
  std::filesystem::path folder = dataFolder / name;
  // Two swaps within one second each keep their own copy.
  for (int n = 2; std::filesystem::exists(folder); ++n) folder = dataFolder / (name + "-" + std::to_string(n));
  return folder;
}

namespace {

Result<Unit> sync(const std::filesystem::path& path, int flags) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return Failure::error("Cannot open " + path.string() + ": " + std::strerror(errno));
  int synced = ::fsync(fd);
  int error = errno;
  ::close(fd);
  if (synced != 0) return Failure::error("Cannot sync " + path.string() + ": " + std::strerror(error));
  return Unit{};
}

// A rename is on the disk only once the folder holding the name is synced.
Result<Unit> syncFolder(const std::filesystem::path& folder) { return sync(folder, O_DIRECTORY); }

// Written whole under another name, synced, then renamed: the record is
// either absent or complete.
Result<Unit> writeIntent(const std::filesystem::path& dataFolder, const StagedRestore& staged,
                         const std::filesystem::path& replaced) {
  std::filesystem::path record = restoreIntentFile(dataFolder);
  std::filesystem::path partial = record.string() + ".partial";
  // What the record promises to put in place must be on the disk before it.
  for (const std::filesystem::path& file : stagedFiles(staged))
    if (std::filesystem::exists(file)) TAVRIN_TRY(sync(file, 0));
  TAVRIN_TRY(syncFolder(staged.folder));
  std::string text = staged.folder.filename().string() + "\n" + replaced.filename().string() + "\n";
  int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Failure::error("Cannot write " + partial.string() + ": " + std::strerror(errno));
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  int error = errno;
  ::close(fd);
  std::error_code renamed;
  if (written) std::filesystem::rename(partial, record, renamed);
  if (!written || renamed) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return Failure::error("Cannot write " + record.string() + ": " +
                          (renamed ? renamed.message() : std::string(std::strerror(error))));
  }
  return syncFolder(dataFolder);
}

// The renames done so far, undone in reverse when a later one fails.
class Moves {
 public:
  Result<Unit> move(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error) return Failure::error("Cannot move " + from.string() + " to " + to.string() + ": " + error.message());
    done_.emplace_back(from, to);
    return Unit{};
  }
  void undo() {
    for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
      std::error_code ignored;
      std::filesystem::rename(it->second, it->first, ignored);
    }
    done_.clear();
  }

 private:
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> done_;
};

// The order finishInterruptedRestore relies on: every live file is aside
// before the staged database goes into place, and nothing else of the
// staging moves before it, so its move is the point of no return.
Result<Unit> swap(const StagedRestore& staged, const std::filesystem::path& dataFolder,
                  const std::filesystem::path& replaced, Moves& moves) {
  for (const std::filesystem::path& live : tavrinFileNames(staged)) {
    if (std::filesystem::exists(dataFolder / live)) TAVRIN_TRY(moves.move(dataFolder / live, replaced / live));
  }
  for (const std::filesystem::path& file : stagedFiles(staged)) {
    if (std::filesystem::exists(file)) TAVRIN_TRY(moves.move(file, dataFolder / file.filename()));
  }
  return Unit{};
}

Result<Unit> settle(const std::filesystem::path& dataFolder, const std::filesystem::path& replaced) {
  TAVRIN_TRY(syncFolder(dataFolder));
  if (std::filesystem::exists(replaced)) TAVRIN_TRY(syncFolder(replaced));
  std::error_code error;
  std::filesystem::remove(restoreIntentFile(dataFolder), error);
  if (error) return Failure::error("Cannot remove " + restoreIntentFile(dataFolder).string() + ": " + error.message());
  return syncFolder(dataFolder);
}

// A name the record may hold: one entry of the data folder, nothing above it.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

std::filesystem::path restoreIntentFile(const std::filesystem::path& dataFolder) {
  return dataFolder / "restore-in-progress";
}

Result<Unit> swapDataFiles(const StagedRestore& staged, const std::filesystem::path& dataFolder,
                           const std::filesystem::path& aside) {
  TAVRIN_TRY(writeIntent(dataFolder, staged, aside));
  std::error_code error;
  std::error_code ignored;
  std::filesystem::create_directory(aside, error);
  if (!error) std::filesystem::permissions(aside, std::filesystem::perms::owner_all, error);
  if (error) {
    std::filesystem::remove(aside, ignored);
    (void)settle(dataFolder, aside);
    return Failure::error("Cannot make the folder " + aside.string() + ": " + error.message());
  }
  Moves moves;
  Result<Unit> swapped = swap(staged, dataFolder, aside, moves);
  if (!swapped.ok()) {
    moves.undo();
    std::filesystem::remove(aside, ignored);
    (void)settle(dataFolder, aside);
    return swapped.failure();
  }
  // Left in place, the record would be finished at the next start: the
  // staged data is in place either way.
  (void)settle(dataFolder, aside);
  return Unit{};
}

Result<std::filesystem::path> putRestoreInPlace(const StagedRestore& staged, const std::filesystem::path& dataFolder,
                                                std::int64_t wallMilliseconds) {
  std::filesystem::path replaced = folderForMoment(dataFolder, kReplacedPrefix, wallMilliseconds);
  if (Result<Unit> swapped = swapDataFiles(staged, dataFolder, replaced); !swapped.ok())
    return Failure::error("The backup could not be put in place: " + swapped.failure().message +
                          ". Nothing was restored.");
  std::error_code ignored;
  std::filesystem::remove_all(staged.folder, ignored);
  return replaced;
}

Result<Unit> finishInterruptedRestore(const std::filesystem::path& dataFolder) {
  std::filesystem::path record = restoreIntentFile(dataFolder);
  std::error_code ignored;
  std::filesystem::remove(record.string() + ".partial", ignored);
  std::ifstream in(record);
  if (!in) return Unit{};
  std::string stagingName;
  std::string replacedName;
  std::getline(in, stagingName);
  std::getline(in, replacedName);
  in.close();
  if (!plainName(stagingName) || !plainName(replacedName))
    return Failure::error("The record of an unfinished restore " + record.string() +
                          " cannot be read; the data kept aside is in the replaced-… folders of " +
                          dataFolder.string() + ".");
  const StagedRestore staged = stagedRestoreIn(dataFolder / stagingName);
  const std::filesystem::path replaced = dataFolder / replacedName;
  std::error_code error;
  if (!std::filesystem::exists(staged.database)) {
    // The staged database is in place: the rest of the staging follows it.
    for (const std::filesystem::path& file : stagedFiles(staged)) {
      if (!error && std::filesystem::exists(file)) std::filesystem::rename(file, dataFolder / file.filename(), error);
    }
    // An undo's staging is a replaced-… folder, now empty; a restore's is
    // removed when the engine opens. Only an empty folder goes.
    if (!error) std::filesystem::remove(staged.folder, ignored);
  } else {
    // Nothing staged is in place yet: what was moved aside goes back.
    for (const std::filesystem::path& name : tavrinFileNames(staged)) {
      if (!error && std::filesystem::exists(replaced / name) && !std::filesystem::exists(dataFolder / name))
        std::filesystem::rename(replaced / name, dataFolder / name, error);
    }
    if (!error) std::filesystem::remove(replaced, ignored);
  }
  if (error)
    return Failure::error("An unfinished restore in " + dataFolder.string() + " could not be completed: " +
                          error.message() + ". Your data is kept in " + replaced.string() + ".");
  return settle(dataFolder, replaced);
}

}  // namespace tavrin::store
