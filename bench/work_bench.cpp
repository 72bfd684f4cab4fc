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
#include "bench/bench_support.hpp"
#include "core/engine.hpp"

namespace {

using tavrin::Json;
using tavrin::bench::Clock;
using tavrin::bench::freshFolder;
using tavrin::bench::millisecondsSince;
using tavrin::bench::timedCall;

constexpr int kCalls = 2000;

// Ten thousand words of ordinary prose, about 60 KB.
std::string longEssay() {
  static const char* const kWords[] = {"Public",  "transport", "has",    "become",   "cheaper,", "while",
                                       "private", "cars",      "remain", "popular",  "in",       "many",
                                       "cities;", "however",   "the",    "evidence", "suggests", "otherwise."};
  std::string essay;
  for (int i = 0; i < 10000; ++i) {
    if (i > 0) essay += (i % 120 == 0) ? "\n\n" : " ";
    essay += kWords[i % 18];
  }
  return essay;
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
      (void)engine.journal().put("bench", session);
      journal.push_back(millisecondsSince(start));
    }
    tavrin::bench::reportPercentiles(state, "journal", journal);
    state.counters["essay_KB"] = static_cast<double>(essay.size()) / 1024.0;
    tavrin::bench::reportPercentiles(state, "burst", backToBack);
    state.counters["burst_most_queued"] = mostPending;
    tavrin::bench::reportAgainst(state, {"update", alternating}, {"getRecord", reads});
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(WorkUpdateOfATenThousandWordEssay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
