#pragma once

#include <fstream>
#include <string>

namespace tavrin::bench {

// The process's peak resident set so far, in kB, as the kernel counts it;
// -1 where the kernel does not say.
inline long statusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string name = std::string(field) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
  return -1;
}

inline long peakKilobytes() { return statusKilobytes("VmHWM"); }

// What the process holds right now, in kB: what a screen's data costs
// between screens, where the peak says what reading it cost.
inline long residentKilobytes() { return statusKilobytes("VmRSS"); }

}  // namespace tavrin::bench
