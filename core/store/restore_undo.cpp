/*
 * Finds the newest folder of replaced data by reading the moment back out of the folder names, and
 * swaps its contents into place again. The replaced folder itself serves as the staging for
 * swapDataFiles, and the data it displaces goes to a folder whose prefix lastRestore does not
 * match, so an undo is never itself picked as a restore.
 */
#include "core/store/restore_undo.hpp"

#include <cstdio>
#include <ctime>
#include <string>
#include <tuple>

#include "core/store/backup_reader.hpp"
#include "core/store/restore_swap.hpp"

namespace tavrin::store {

namespace {

// A name folderForMoment gave a restore: the prefix, the local moment to the
// second and, for a second restore within that second, "-2", "-3", …
struct ReplacedName {
  std::int64_t restoredAt = 0;
  // A name without a suffix counts as the first of its second.
  int repeat = 1;
};

std::optional<ReplacedName> readReplacedName(const std::string& name) {
  if (!name.starts_with(kReplacedPrefix)) return std::nullopt;
  std::string moment = name.substr(kReplacedPrefix.size());
  std::tm local{};
  int used = 0;
  // The %n count must be 17, the length of "2026-12-31-174005"; a month written as "1" gives 16
  // and is refused.
  if (std::sscanf(moment.c_str(), "%4d-%2d-%2d-%2d%2d%2d%n", &local.tm_year, &local.tm_mon, &local.tm_mday,
                  &local.tm_hour, &local.tm_min, &local.tm_sec, &used) != 6 ||
      used != 17)
    return std::nullopt;
  ReplacedName read;
  if (moment.size() > 17) {
    int more = 0;
    // The suffix must reach the end of the name: "-2" passes, "-2x" does not.
    if (std::sscanf(moment.c_str() + 17, "-%d%n", &read.repeat, &more) != 1 ||
        static_cast<std::size_t>(17 + more) != moment.size())
      return std::nullopt;
  }
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  // Lets mktime decide whether summer time applied, since the name holds local time without saying
  // so.
  local.tm_isdst = -1;
  std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  read.restoredAt = static_cast<std::int64_t>(seconds) * 1000;
  return read;
}

}  // namespace

std::optional<ReplacedData> lastRestore(const std::filesystem::path& dataFolder) {
  std::optional<ReplacedData> last;
  std::optional<ReplacedName> lastName;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dataFolder, error)) {
    std::optional<ReplacedName> name = readReplacedName(entry.path().filename().string());
    if (!name || !entry.is_directory(error)) continue;
    if (!std::filesystem::exists(stagedRestoreIn(entry.path()).database, error)) continue;
    // Compared as numbers, so within one second "-10" is newer than "-2", which sorting the names
    // would reverse.
    if (lastName && std::tie(name->restoredAt, name->repeat) < std::tie(lastName->restoredAt, lastName->repeat))
      continue;
    lastName = name;
    last = ReplacedData{entry.path(), name->restoredAt};
  }
  return last;
}

Result<std::filesystem::path> undoLastRestore(const std::filesystem::path& dataFolder, std::int64_t wallMilliseconds) {
  std::optional<ReplacedData> last = lastRestore(dataFolder);
  if (!last) return Failure::error("There is no restore to undo.");
  std::filesystem::path undone = folderForMoment(dataFolder, kUndonePrefix, wallMilliseconds);
  if (Result<Unit> swapped = swapDataFiles(stagedRestoreIn(last->folder), dataFolder, undone); !swapped.ok())
    return Failure::error("The last restore could not be undone: " + swapped.failure().message +
                          ". Nothing was changed.");
  // Only an empty folder goes: whatever else the user put there stays.
  std::error_code ignored;
  // If the folder stays, lastRestore still passes over it, because its database has been moved
  // out.
  std::filesystem::remove(last->folder, ignored);
  return undone;
}

}  // namespace tavrin::store
