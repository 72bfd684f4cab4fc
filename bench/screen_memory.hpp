#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef TAVRIN_SCREEN_MEMORY_PROBE
#error "TAVRIN_SCREEN_MEMORY_PROBE names the probe program"
#endif

namespace tavrin::bench {

// What an engine holds after opening one screen on `folder`, and its peak on
// the way, in MB, measured by the probe in a process of its own. The folder
// must not be open in this process: the probe takes its lock.
struct ScreenMemory {
  double before = 0;
  double after = 0;
  double peak = 0;
};

inline ScreenMemory screenMemory(const std::filesystem::path& folder, const std::string& screen,
                                 benchmark::State& state) {
  std::string command = std::string(TAVRIN_SCREEN_MEMORY_PROBE) + " '" + folder.string() + "' " + screen;
  FILE* pipe = ::popen(command.c_str(), "r");
  long before = -1, after = -1, peak = -1;
  if (pipe == nullptr || std::fscanf(pipe, "%ld %ld %ld", &before, &after, &peak) != 3)
    state.SkipWithError("the memory probe failed");
  if (pipe != nullptr) ::pclose(pipe);
  return {before / 1024.0, after / 1024.0, peak / 1024.0};
}

// The machine's load average over the last minute, reported beside every
// figure: other work on the machine moves the references too.
inline double loadAverage() {
  std::ifstream load("/proc/loadavg");
  double one = -1;
  load >> one;
  return one;
}

}  // namespace tavrin::bench
