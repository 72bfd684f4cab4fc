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
  // --help or --version: answered and nothing else done.
  bool help = false;
  bool version = false;
};

// The environment variable that may carry the token. A command line can be
// read by every user of the machine; the environment and a private file cannot.
inline constexpr const char* kTokenVariable = "TAVRIN_SERVE_TOKEN";

// `environmentToken` is the value of kTokenVariable, if set; a --token-file
// takes precedence over it.
Result<Options> parseOptions(const std::vector<std::string>& arguments,
                             std::optional<std::string> environmentToken = std::nullopt);

inline constexpr const char* kHelp =
    "tavrin-serve runs the Tavrin engine and interface for a web browser on this computer.\n"
    "It listens on 127.0.0.1 only and prints the address to open, which carries the run's token.\n"
    "\n"
    "Options:\n"
    "  --data DIR         the data folder (required); created private to you when missing\n"
    "  --port N           the port to listen on (default: a free one)\n"
    "  --token-file PATH  read the token from the first line of PATH (mode 600); also TAVRIN_SERVE_TOKEN\n"
    "  --storage-faults   for tests: SIGUSR1 makes storage writes fail, SIGUSR2 lets them through\n"
    "  --test-clock       for tests: the operation test.advanceClock moves the engine's clock\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit";

inline constexpr const char* kUsage =
    "usage: [TAVRIN_SERVE_TOKEN=T] tavrin-serve --data DIR [--port N] [--token-file PATH] [--storage-faults] "
    "[--test-clock]";

}  // namespace tavrin::serve
