#include "host/host_log.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tavrin::host {

bool hostLogEnabled() {
  static const bool enabled = [] {
    const char* value = std::getenv("TAVRIN_HOST_LOG");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return enabled;
}

void hostLog(std::string_view line) {
  if (!hostLogEnabled()) return;
  // One write per line so that lines from the engine worker never interleave.
  std::string text = "tavrin-host: ";
  text.append(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace tavrin::host
