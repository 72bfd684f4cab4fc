#pragma once

#include <filesystem>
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
};

Result<Options> parseOptions(const std::vector<std::string>& arguments);

inline constexpr const char* kUsage = "usage: tavrin-serve --data DIR [--port N] [--token T] [--storage-faults]";

}  // namespace tavrin::serve
