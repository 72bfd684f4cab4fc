/*
 * Decides whether a folder may hold the engine's files, creating it when it is missing.
 * prepareDataFolder looks at the path first: a missing one goes to createPrivateFolder, and an
 * existing folder is listed and its names compared using isTavrinFile. System errors come back as
 * failures naming the path.
 */
#include "core/data_folder.hpp"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "core/engine.hpp"
#include "core/store/instance_lock.hpp"

namespace tavrin {

namespace {

Failure systemFailure(const std::string& what, const std::filesystem::path& path, int error) {
  return Failure::error(what + " " + path.string() + ": " + std::strerror(error));
}

Result<Unit> createPrivateFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // A bare relative name has no parent to create, and `error` then stays clear. Missing parents
  // get the default mode; only the last folder is made with 0700.
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
  if (error) return Failure::error("Cannot create " + folder.parent_path().string() + ": " + error.message());
  if (::mkdir(folder.c_str(), 0700) != 0) {
    // Made by someone else in the meantime: it is theirs, and checked as theirs.
    if (errno == EEXIST) return prepareDataFolder(folder);
    return systemFailure("Cannot create", folder, errno);
  }
  // The mode given to mkdir is narrowed by the umask, never widened; the
  // owner needs all three rights whatever the umask took away.
  if (::chmod(folder.c_str(), 0700) != 0) return systemFailure("Cannot make private", folder, errno);
  return Unit{};
}

}  // namespace

// The names are derived by asking the owning classes for their path in an empty folder, so a
// renamed file is recognised here without a change. "preferences.sqlite-wal" matches,
// "preferences.sqlite.bak" does not.
bool isTavrinFile(const std::string& name) {
  const std::array<std::string, 2> databases = {Engine::databaseFile("").filename().string(),
                                                Engine::preferenceFile("").filename().string()};
  if (name == store::InstanceLock::fileIn("").filename().string()) return true;
  for (const std::string& database : databases) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      if (name == database + suffix) return true;
  }
  return false;
}

std::string foreignFolderMessage(const std::filesystem::path& folder) {
  return "The data folder " + folder.string() + " is not empty and holds no Tavrin data.";
}

Result<Unit> prepareDataFolder(const std::filesystem::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    // Only a missing path leads to creation; other errors, such as denied access, are reported.
    if (errno == ENOENT) return createPrivateFolder(folder);
    return systemFailure("Cannot read", folder, errno);
  }
  if (!S_ISDIR(info.st_mode)) return Failure::error("The data folder " + folder.string() + " is not a folder.");

  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return Failure::error("Cannot read " + folder.string() + ": " + error.message());
  bool empty = true;
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    // One known name is enough, whatever else lies in the folder, so the listing can stop early.
    if (isTavrinFile(entries->path().filename().string())) return Unit{};
    empty = false;
  }
  // A failed increment also ends the loop, so this check must precede the verdict, which would
  // otherwise rest on a partial listing.
  if (error) return Failure::error("Cannot read " + folder.string() + ": " + error.message());
  if (!empty) return Failure::error(foreignFolderMessage(folder));
  return Unit{};
}

}  // namespace tavrin
