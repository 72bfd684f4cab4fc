#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/result.hpp"

namespace tavrin::serve {

struct Options {
  std::filesystem::path dataDir;
  int port = 0;       // 0: a free port chosen by the system
  std::string token;  // empty: a random one
  // For end-to-end tests only: SIGUSR1 makes every storage write fail and
  // SIGUSR2 lets writes through again, so a test can watch a real failure.
  bool storageFaults = false;
  // For end-to-end tests only: the engine's clock runs from the system's plus
  // an offset that the operation test.advanceClock moves forward, so a test
  // can let exam time pass without waiting for it.
  bool testClock = false;
};

// The environment variable that may carry the token. A command line can be
// read by every user of the machine; the environment and a private file cannot.
inline constexpr const char* kTokenVariable = "TAVRIN_SERVE_TOKEN";

// `environmentToken` is the value of kTokenVariable, if set; a --token-file
// takes precedence over it.
Result<Options> parseOptions(const std::vector<std::string>& arguments,
                             std::optional<std::string> environmentToken = std::nullopt);

inline constexpr const char* kUsage =
    "usage: [TAVRIN_SERVE_TOKEN=T] tavrin-serve --data DIR [--port N] [--token-file PATH] [--storage-faults] "
    "[--test-clock]";

}  // namespace tavrin::serve
