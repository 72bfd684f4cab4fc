#include "host/data_folder.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tavrin::host {

namespace {

Result<std::filesystem::path> dataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The base directory specification ignores relative values.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg);
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return Failure::error("Neither XDG_DATA_HOME nor HOME is set.");
  return std::filesystem::path(home) / ".local" / "share";
}

Failure systemFailure(const std::string& what, const std::filesystem::path& path) {
  return Failure::error(what + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

Result<std::string> ensureDataFolder() {
  std::filesystem::path base = TAVRIN_TRY(dataHome());
  std::error_code error;
  std::filesystem::create_directories(base, error);
  if (error) return Failure::error("Cannot create " + base.string() + ": " + error.message());

  std::filesystem::path folder = base / "tavrin";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return systemFailure("Cannot create", folder);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return systemFailure("Cannot read", folder);
  if (!S_ISDIR(info.st_mode)) return Failure::error(folder.string() + " is not a folder.");
  if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return systemFailure("Cannot make private", folder);
  return folder.string();
}

}  // namespace tavrin::host
