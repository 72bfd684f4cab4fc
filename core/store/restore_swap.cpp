#include "core/store/restore_swap.hpp"

#include <ctime>
#include <utility>

namespace tavrin::store {

namespace {

std::filesystem::path replacedFolderFor(const std::filesystem::path& dataFolder, std::int64_t wallMilliseconds) {
  std::time_t seconds = static_cast<std::time_t>(wallMilliseconds / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char moment[32];
  std::strftime(moment, sizeof moment, "replaced-%Y-%m-%d-%H%M%S", &local);
  std::filesystem::path folder = dataFolder / moment;
  // Two restores within one second each keep their own copy.
  for (int n = 2; std::filesystem::exists(folder); ++n)
    folder = dataFolder / (std::string(moment) + "-" + std::to_string(n));
  return folder;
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

Result<Unit> swap(const StagedRestore& staged, const std::filesystem::path& dataFolder,
                  const std::filesystem::path& replaced, Moves& moves) {
  for (const std::filesystem::path& live : {staged.database.filename(), staged.preferences.filename()}) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::filesystem::path name = live.string() + suffix;
      if (std::filesystem::exists(dataFolder / name)) TAVRIN_TRY(moves.move(dataFolder / name, replaced / name));
    }
  }
  TAVRIN_TRY(moves.move(staged.database, dataFolder / staged.database.filename()));
  return moves.move(staged.preferences, dataFolder / staged.preferences.filename());
}

}  // namespace

Result<std::filesystem::path> putRestoreInPlace(const StagedRestore& staged, const std::filesystem::path& dataFolder,
                                                std::int64_t wallMilliseconds) {
  std::filesystem::path replaced = replacedFolderFor(dataFolder, wallMilliseconds);
  std::error_code error;
  std::filesystem::create_directory(replaced, error);
  if (!error) std::filesystem::permissions(replaced, std::filesystem::perms::owner_all, error);
  if (error)
    return Failure::error("The restore could not keep your current data in " + replaced.string() + ": " +
                          error.message() + ". Nothing was restored.");
  Moves moves;
  Result<Unit> swapped = swap(staged, dataFolder, replaced, moves);
  std::error_code ignored;
  if (!swapped.ok()) {
    moves.undo();
    std::filesystem::remove(replaced, ignored);
    return Failure::error("The backup could not be put in place: " + swapped.failure().message +
                          ". Nothing was restored.");
  }
  std::filesystem::remove_all(staged.folder, ignored);
  return replaced;
}

}  // namespace tavrin::store
