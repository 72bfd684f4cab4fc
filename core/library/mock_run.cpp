/*
 * Builds the record of a full mock and checks it again when it is read back. `newMockRun` works on
 * its own copy of the package, writes the measured recordings into it and takes Listening's time
 * from `listeningSeconds`. Later, `runToContinue` decides whether a stored record still needs
 * `readStoredRun`, which gathers its faults before refusing it. Storing the run and moving it
 * between stages is left to the caller.
 */
#include "core/library/mock_run.hpp"

#include <algorithm>
#include <cmath>

#include "core/common/numbers.hpp"
#include "core/content/package.hpp"
#include "core/store/stored_faults.hpp"

namespace tavrin::library {

namespace {

using store::field;

constexpr double kShortestListening = 1800;
constexpr double kTransferSeconds = 120;
constexpr double kLongestSection = 14400;

bool isStoredTime(const Json& run, const char* key) {
  const Json* value = field(run, key);
  return value && value->is_number() && isTime(value->get<double>());
}

}  // namespace

// Recordings of 1900.4 seconds in all give 1901 + 120 = 2021; an empty list gives 1800 + 120 =
// 1920.
Result<std::int64_t> listeningSeconds(const std::vector<double>& durations) {
  double total = 0;
  for (double seconds : durations) total += seconds;
  double time = std::max(kShortestListening, std::ceil(total)) + kTransferSeconds;
  // The 14280 in the message is 14400 less the 120 for transfer. A sum that overflowed to infinity
  // is refused here too, before the cast to an integer.
  if (!(time <= kLongestSection))
    return Failure::error("listening: the recordings last longer than Full Mock allows (14280 seconds in all).");
  return static_cast<std::int64_t>(time);
}

Result<Json> newMockRun(const Json& package, const std::vector<double>& durations, const std::string& id,
                        std::int64_t now) {
  // Checked before anything is summed or written, since `listeningSeconds` does not look at single
  // values.
  for (double seconds : durations)
    if (!std::isfinite(seconds) || seconds < 0)
      return Failure::error("The argument durations must be a list of numbers of 0 or more.");
  Json test = package;
  Json& listening = test["sections"]["listening"]["paper"];
  Json& audio = listening["audio"];
  std::size_t recordings = audio.is_array() ? audio.size() : 0;
  if (durations.size() != recordings)
    return Failure::error("The argument durations must give the measured seconds of each of the " +
                          std::to_string(recordings) + " Listening recordings, in order.");
  for (std::size_t i = 0; i < recordings; ++i) {
    // A recording measured at nothing counts nothing, and a paper's duration
    // must be above 0, so it stays without one.
    if (durations[i] > 0) {
      audio[i]["duration"] = durations[i];
    } else {
      audio[i].erase("duration");
    }
  }
  // Replaces whatever time the paper had; Listening's end is later counted from this value.
  listening["durationSeconds"] = TAVRIN_TRY(listeningSeconds(durations));
  Json run = Json::object();
  run["id"] = id;
  run["test"] = std::move(test);
  run["startedAt"] = now;
  run["stage"] = "listening";
  // Equal to `startedAt` only for the first stage: it moves with each new stage, while `startedAt`
  // stays.
  run["stageStartedAt"] = now;
  return run;
}

Result<Json> readStoredRun(const Json& stored) {
  store::StoredFaults faults;
  if (!stored.is_object()) {
    faults.add("");
    return store::storedDataInvalid(faults);
  }
  faults.text(stored, "id", "", true);
  std::optional<Json> test;
  if (const Json* given = field(stored, "test")) {
    Result<Json> valid = content::validatePackage(*given);
    // The validator's own messages are dropped; a package that fails is reported just by its
    // location, "test".
    if (valid.ok()) test = std::move(valid).value();
  }
  if (!test) {
    faults.add("test");
  } else {
    // A package can be valid without all three sections, but a mock reads each of them directly.
    for (const char* section : {"listening", "reading", "writing"})
      if (!field((*test)["sections"], section)) faults.add(store::StoredFaults::join("test.sections", section));
  }
  if (!isStoredTime(stored, "startedAt")) faults.add("startedAt");
  faults.oneOf(stored, "stage", "", {"listening", "reading", "writing", "complete"});
  if (!isStoredTime(stored, "stageStartedAt")) faults.add("stageStartedAt");
  if (field(stored, "completedAt")) faults.finiteNumber(stored, "completedAt", "");
  if (!faults.empty()) return store::storedDataInvalid(faults);
  // Only the package is swapped for its validated copy; the other members stay as stored.
  Json run = stored;
  run["test"] = std::move(*test);
  return run;
}

bool runToContinue(const Json& stored) {
  if (stored.is_null()) return false;
  const Json* stage = field(stored, "stage");
  // A record without a stage counts as unfinished, so it goes on to `readStoredRun` instead of
  // passing for history.
  return stage == nullptr || *stage != "complete";
}

}  // namespace tavrin::library
