// The keystroke path of the Writing screen: `work.update` carrying a
// 73 KB essay, one character more each time, through the dispatcher (the
// request's JSON in, the answer's JSON out, the journal write and the queued
// database write included), against the journal write alone of a session of
// the same size, measured in the same run.
//
// Two phases: updates alternating with bare journal writes once the queue is
// empty (the same conditions for both, as a candidate types a few characters
// a second), and updates back to back (the queue falls behind, and a
// keystroke must not wait for it). The data folder is $TAVRIN_BENCH_DIR,
// else a fresh folder under /var/tmp.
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

// Ten thousand words of ordinary prose, about 73 KB.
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

    // Each keystroke adds one character; the request bodies are made before
    // timing, as the interface makes them before sending. So are the texts
    // the bare journal writes store: a session as long as the update's.
    std::string essay = longEssay();
    Json session = engine.work().state().state->at("session");
    std::vector<tavrin::api::Request> updates;
    std::vector<std::string> journalTexts;
    for (int i = 0; i < 2 * kCalls; ++i) {
      essay += static_cast<char>('a' + i % 26);
      updates.push_back({"work.update", Json{{"patch", {{"essays", {essay, "Second task."}}}}}.dump(), {}});
      if (i >= kCalls) continue;
      session["essays"] = {essay, "Second task."};
      journalTexts.push_back(tavrin::jsonText(session));
    }

    std::vector<double> alternating, journal;
    for (int i = 0; i < kCalls; ++i) {
      (void)engine.store().flushWrites();
      alternating.push_back(timedCall(dispatcher, updates[i], state));
      (void)engine.store().flushWrites();
      auto start = Clock::now();
      (void)engine.journal().putText("bench", journalTexts[i]);
      journal.push_back(millisecondsSince(start));
    }
    (void)engine.store().flushWrites();
    std::vector<double> backToBack;
    int mostPending = 0;
    for (int i = kCalls; i < 2 * kCalls; ++i) {
      backToBack.push_back(timedCall(dispatcher, updates[i], state));
      mostPending = std::max(mostPending, engine.store().saveState().pending);
    }

    state.counters["essay_KB"] = static_cast<double>(essay.size()) / 1024.0;
    tavrin::bench::reportAgainst(state, {"update", alternating}, {"journal", journal});
    tavrin::bench::reportPercentiles(state, "burst", backToBack);
    state.counters["burst_most_queued"] = mostPending;
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(WorkUpdateOfATenThousandWordEssay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
