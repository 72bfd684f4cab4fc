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
};

Result<Options> parseOptions(const std::vector<std::string>& arguments);

inline constexpr const char* kUsage = "usage: tavrin-serve --data DIR [--port N] [--token T]";

}  // namespace tavrin::serve
