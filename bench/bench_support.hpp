#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "api/dispatcher.hpp"

// What every benchmark of ours does the same way: a fresh data folder, times
// in milliseconds, percentiles, and figures set beside those of a reference
// measured in the same run.
namespace tavrin::bench {

using Clock = std::chrono::steady_clock;

// TAVRIN_BENCH_DIR chooses the disk; /var/tmp is a real disk where /tmp may
// be memory.
inline std::filesystem::path freshFolder(const std::string& name) {
  const char* base = std::getenv("TAVRIN_BENCH_DIR");
  std::filesystem::path folder = std::filesystem::path(base ? base : "/var/tmp") / ("tavrin-bench-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A shell command's milliseconds, its output kept in `output` when given;
// negative when it failed.
inline double timedCommand(const std::string& command, std::string* output) {
  auto start = Clock::now();
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  int status = pipe != nullptr ? ::pclose(pipe) : -1;
  double ms = millisecondsSince(start);
  if (output != nullptr) *output = out;
  return status == 0 ? ms : -1;
}

inline double percentile(std::vector<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<size_t>(p * (samples.size() - 1) + 0.5)];
}

inline double median(const std::vector<double>& samples) { return percentile(samples, 0.5); }

// One call as a front makes it: the JSON body in, the serialised answer out.
inline double timedCall(api::Dispatcher& dispatcher, const api::Request& request, benchmark::State& state) {
  auto start = Clock::now();
  api::Response response = dispatcher.handle(request);
  double ms = millisecondsSince(start);
  if (response.status != 200) state.SkipWithError((request.operation + ": " + response.body).c_str());
  return ms;
}

// "<name>_p50_ms" and "<name>_p99_ms" of the samples.
inline void reportPercentiles(benchmark::State& state, const std::string& name, const std::vector<double>& samples) {
  state.counters[name + "_p50_ms"] = percentile(samples, 0.50);
  state.counters[name + "_p99_ms"] = percentile(samples, 0.99);
}

// Both sets of percentiles and their ratios, the measured over the reference.
inline void reportAgainst(benchmark::State& state, const std::pair<std::string, std::vector<double>>& measured,
                          const std::pair<std::string, std::vector<double>>& reference) {
  reportPercentiles(state, measured.first, measured.second);
  reportPercentiles(state, reference.first, reference.second);
  state.counters["ratio_p50"] = percentile(measured.second, 0.50) / percentile(reference.second, 0.50);
  state.counters["ratio_p99"] = percentile(measured.second, 0.99) / percentile(reference.second, 0.99);
}

}  // namespace tavrin::bench
