#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::library {

// Where the run lives: "mock.run" holds the current run, or the last one once
// complete, and is read by the library and the history with getRecord;
// "mock:<id>" keeps a copy of each completed run.
inline constexpr const char* kMockRunKey = "mock.run";
inline constexpr const char* kMockCopyPrefix = "mock:";

// Every section of a mock runs this long at most; Listening's own time is
// worked out from its recordings.
inline constexpr std::int64_t kReadingSeconds = 3600;
inline constexpr std::int64_t kWritingMilliseconds = 3'600'000;

// Listening's time in a mock: the recordings' total, rounded up, but at least
// 30 minutes, and two minutes more to transfer the answers. The total is
// summed in list order. A total the section's longest time (14400 seconds)
// cannot hold is refused: the paper would break its own rules.
Result<std::int64_t> listeningSeconds(const std::vector<double>& durations);

// A new run of a package that passed checkMockRun, its Listening recordings
// measured at `durations` seconds (one each, in list order): the package as
// started, with each recording's measured duration and Listening's mock
// time, in the stage "listening" from `now` on the exam clock.
Result<Json> newMockRun(const Json& package, const std::vector<double>& durations, const std::string& id,
                        std::int64_t now);

// A stored run, checked before anything is decided from it: the package
// passes validatePackage again and has the three sections, the times are
// times. A fault fails with the "Stored exam data is invalid. …" refusal
// and its locations. Answers the run with its package as validated.
Result<Json> readStoredRun(const Json& stored);

// Whether a stored "mock.run" is a run still to be taken through its stages:
// neither null nor complete. Only such a run is read with readStoredRun; a
// complete one is history.
bool runToContinue(const Json& stored);

}  // namespace tavrin::library
