/*
 * Picks the user's data directory from the environment and prepares the tavrin folder inside it,
 * returning the path only when that succeeds.
 */
#include "host/data_folder.hpp"

#include <cstdlib>
#include <filesystem>

#include "core/data_folder.hpp"

namespace tavrin::host {

namespace {

Result<std::filesystem::path> dataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The base directory specification ignores relative values.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg);
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset; otherwise the result would be a relative path, .local/share,
  // under the working directory.
  if (home == nullptr || home[0] == '\0') return Failure::error("Neither XDG_DATA_HOME nor HOME is set.");
  return std::filesystem::path(home) / ".local" / "share";
}

}  // namespace

Result<std::string> ensureDataFolder() {
  std::filesystem::path folder = TAVRIN_TRY(dataHome()) / "tavrin";
  TAVRIN_TRY(prepareDataFolder(folder));
  return folder.string();
}

}  // namespace tavrin::host
