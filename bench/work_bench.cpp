// The keystroke path of the Writing screen: `work.update` carrying a
// 10,000-word essay through the dispatcher, journal write and queued database
// write included, against a bare `getRecord` round trip in the same run.
// Two phases: updates back to back (the queue falls behind, and a keystroke
// must not wait for it), and updates alternating with getRecord once the
// queue is empty (the same conditions for both). The data folder is
// $TAVRIN_BENCH_DIR, else a fresh folder under /var/tmp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "api/dispatcher.hpp"
#include "core/engine.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using tavrin::Json;

constexpr int kCalls = 2000;

std::filesystem::path freshFolder(const std::string& name) {
  const char* base = std::getenv("TAVRIN_BENCH_DIR");
  std::filesystem::path folder = std::filesystem::path(base ? base : "/var/tmp") / ("tavrin-bench-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

double percentile(std::vector<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<size_t>(p * (samples.size() - 1) + 0.5)];
}

// Ten thousand words of ordinary prose, about 60 KB.
std::string longEssay() {
  static const char* const kWords[] = {"Public",   "transport", "has",   "become",   "cheaper,", "while",
                                       "private",  "cars",      "remain", "popular", "in",       "many",
                                       "cities;",  "however",   "the",   "evidence", "suggests", "otherwise."};
  std::string essay;
  for (int i = 0; i < 10000; ++i) {
    if (i > 0) essay += (i % 120 == 0) ? "\n\n" : " ";
    essay += kWords[i % 18];
  }
  return essay;
}

double timedCall(tavrin::api::Dispatcher& dispatcher, const tavrin::api::Request& request, benchmark::State& state) {
  auto start = Clock::now();
  tavrin::api::Response response = dispatcher.handle(request);
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (response.status != 200) state.SkipWithError(response.body.c_str());
  return ms;
}

void WorkUpdateOfATenThousandWordEssay(benchmark::State& state) {
  for (auto _ : state) {
    std::filesystem::path folder = freshFolder("work-update");
    tavrin::Engine engine(folder);
    tavrin::api::Dispatcher dispatcher(engine);
    Json paper = {{"title", "Bench"}, {"tasks", {{{"prompt", "One"}}, {{"prompt", "Two"}}}}};
    dispatcher.handle({"work.startWriting", Json{{"paper", paper}}.dump(), {}});
    (void)engine.store().putRecord("bench", Json{{"small", "record"}});

    // Each keystroke adds one character; the request bodies are made before
    // timing, as the interface makes them before sending.
    std::string essay = longEssay();
    std::vector<tavrin::api::Request> updates;
    for (int i = 0; i < 2 * kCalls; ++i) {
      essay += static_cast<char>('a' + i % 26);
      updates.push_back({"work.update", Json{{"patch", {{"essays", {essay, "Second task."}}}}}.dump(), {}});
    }
    const tavrin::api::Request read{"getRecord", R"({"key":"bench"})", {}};

    std::vector<double> backToBack, alternating, reads;
    int mostPending = 0;
    for (int i = 0; i < kCalls; ++i) {
      backToBack.push_back(timedCall(dispatcher, updates[i], state));
      mostPending = std::max(mostPending, engine.store().saveState().pending);
    }
    (void)engine.store().flushWrites();
    for (int i = 0; i < kCalls; ++i) {
      alternating.push_back(timedCall(dispatcher, updates[kCalls + i], state));
      (void)engine.store().flushWrites();
      reads.push_back(timedCall(dispatcher, read, state));
    }

    // The journal commit alone, the part of the keystroke that touches a disk.
    std::vector<double> journal;
    for (int i = 0; i < kCalls; ++i) {
      Json session = {{"essays", {essay + std::to_string(i), ""}}};
      auto start = Clock::now();
      engine.journal().put("bench", session);
      journal.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["journal_p50_ms"] = percentile(journal, 0.50);
    state.counters["journal_p99_ms"] = percentile(journal, 0.99);
    state.counters["essay_KB"] = static_cast<double>(essay.size()) / 1024.0;
    state.counters["burst_p50_ms"] = percentile(backToBack, 0.50);
    state.counters["burst_p99_ms"] = percentile(backToBack, 0.99);
    state.counters["burst_most_queued"] = mostPending;
    state.counters["update_p50_ms"] = percentile(alternating, 0.50);
    state.counters["update_p99_ms"] = percentile(alternating, 0.99);
    state.counters["getRecord_p50_ms"] = percentile(reads, 0.50);
    state.counters["getRecord_p99_ms"] = percentile(reads, 0.99);
    state.counters["ratio_p50"] = percentile(alternating, 0.50) / percentile(reads, 0.50);
    state.counters["ratio_p99"] = percentile(alternating, 0.99) / percentile(reads, 0.99);
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(WorkUpdateOfATenThousandWordEssay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
