#pragma once

#include <fstream>
#include <string>

namespace tavrin::bench {

// The process's peak resident set so far, in kB, as the kernel counts it;
// -1 where the kernel does not say.
inline long peakKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace tavrin::bench
