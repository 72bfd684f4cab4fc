#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavrin::testing {

// The children of process `pid` that run `program` (by its name as the
// system shows it), from every one of its threads' lists.
inline std::vector<pid_t> childrenRunning(pid_t pid, const std::string& program) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream children(task.path() / "children");
    pid_t child = 0;
    while (children >> child) {
      std::ifstream name("/proc/" + std::to_string(child) + "/comm");
      std::string shown;
      std::getline(name, shown);
      if (shown == program.substr(0, 15)) found.push_back(child);
    }
  }
  return found;
}

// Whether process `pid` still exists as more than a zombie.
inline bool processAlive(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(status, line)) return false;
  std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// A field of /proc/PID/status in bytes ("VmHWM:", "VmRSS:"), 0 when absent.
inline std::uint64_t statusBytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size())) * 1024;
  return 0;
}

// Sets this process's peak memory (VmHWM) back to what it holds now and
// answers that. A test that runs after others in one process (the sanitizer
// run) thereby sees only the peak of its own work.
inline std::uint64_t restartPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusBytes(::getpid(), "VmRSS:");
}

// How far this process's memory rose above `start` (restartPeakMemory's
// answer) at its peak since.
inline std::uint64_t peakMemoryAbove(std::uint64_t start) {
  std::uint64_t peak = statusBytes(::getpid(), "VmHWM:");
  return peak > start ? peak - start : 0;
}

}  // namespace tavrin::testing
