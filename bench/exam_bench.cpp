// The keystroke path of a Listening or Reading test: one exam.answer through
// the dispatcher, journal write included, on a full-length Reading paper,
// against a bare getRecord round trip through the same dispatcher in the
// same run. The database write of each answer is queued, never awaited, so
// answers typed back to back must not slow down as the queue fills.
// The playback position of a Listening test is reported several times a
// second while a recording plays; those reports must not pile up writes.
// The data folder is $TAVRIN_BENCH_DIR, else a fresh folder under /var/tmp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "api/dispatcher.hpp"
#include "bench/bench_papers.hpp"
#include "bench/bench_support.hpp"
#include "core/engine.hpp"

namespace {

using tavrin::Json;
using tavrin::bench::freshFolder;
using tavrin::bench::fullReadingKey;
using tavrin::bench::fullReadingPaper;

double roundTrip(tavrin::api::Dispatcher& dispatcher, const std::string& operation, const std::string& body,
                 benchmark::State& state) {
  return tavrin::bench::timedCall(dispatcher, tavrin::api::Request{operation, body, {}}, state);
}

std::string answerBody(int i) { return Json({{"n", 1 + i % 40}, {"value", "answer " + std::to_string(i)}}).dump(); }

void ExamAnswerAgainstGetRecord(benchmark::State& state) {
  constexpr int kCalls = 2000;
  for (auto _ : state) {
    std::filesystem::path folder = freshFolder("exam");
    tavrin::Engine engine(folder);
    tavrin::api::Dispatcher dispatcher(engine);
    roundTrip(dispatcher, "exam.start", Json({{"paper", fullReadingPaper()}, {"key", fullReadingKey()}}).dump(), state);
    roundTrip(dispatcher, "putRecord", R"({"key": "meta:bench", "value": {"kept": true}})", state);
    std::string getBody = R"({"key": "meta:bench"})";

    // Answers and reads alternate, so both meet the same disk at the same
    // moment; the queue is drained, untimed, before each read, since a read
    // waits for earlier writes by design.
    std::vector<double> answers, reads;
    for (int i = 0; i < kCalls; ++i) {
      answers.push_back(roundTrip(dispatcher, "exam.answer", answerBody(i), state));
      (void)engine.store().flushWrites();
      reads.push_back(roundTrip(dispatcher, "getRecord", getBody, state));
    }

    // Typed back to back, the database writes pile up behind the answers;
    // the answers themselves must not wait for them.
    std::vector<double> burst;
    int64_t deepestQueue = 0;
    for (int i = 0; i < kCalls; ++i) {
      burst.push_back(roundTrip(dispatcher, "exam.answer", answerBody(kCalls + i), state));
      deepestQueue = std::max<int64_t>(deepestQueue, engine.store().saveState().pending);
    }
    (void)engine.store().flushWrites();

    tavrin::bench::reportAgainst(state, {"answer", answers}, {"getRecord", reads});
    tavrin::bench::reportPercentiles(state, "burst", burst);
    state.counters["burst_max_queue"] = static_cast<double>(deepestQueue);
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(ExamAnswerAgainstGetRecord)->Iterations(1)->Unit(benchmark::kSecond);

// A Listening paper of the same size with four recordings.
Json fullListeningPaper() {
  Json paper = fullReadingPaper();
  paper["type"] = "listening";
  paper["audio"] = Json::array();
  for (int part = 1; part <= 4; ++part)
    paper["audio"].push_back(
        {{"part", part}, {"url", "/demo/part" + std::to_string(part) + ".m4a"}, {"duration", 220.0}});
  for (Json& part : paper["parts"]) part.erase("passage");
  return paper;
}

// Position reports as a playing recording sends them, four a second for
// ten seconds, then back to back as fast as the engine takes them. Writes
// in the queue ("pending", which counts a waiting copy once its hold is
// over) must stay at one or none: each report replaces the copy before it.
// The reports are timed against exam.answer, which writes every change.
void ListeningPositionReports(benchmark::State& state) {
  using namespace std::chrono;
  for (auto _ : state) {
    std::filesystem::path folder = freshFolder("listening");
    tavrin::Engine engine(folder);
    tavrin::api::Dispatcher dispatcher(engine);
    roundTrip(dispatcher, "exam.start", Json({{"paper", fullListeningPaper()}, {"key", fullReadingKey()}}).dump(),
              state);

    std::vector<double> paced, answers;
    int64_t deepestPaced = 0;
    auto next = steady_clock::now();
    for (int i = 0; i < 40; ++i) {
      std::string body = Json({{"index", 0}, {"offset", i * 0.25}}).dump();
      paced.push_back(roundTrip(dispatcher, "exam.audioProgress", body, state));
      deepestPaced = std::max<int64_t>(deepestPaced, engine.store().saveState().pending);
      next += milliseconds(250);
      std::this_thread::sleep_until(next);
    }
    int64_t pendingAfterPaced = engine.store().saveState().pending;

    std::vector<double> burst;
    int64_t deepestBurst = 0;
    for (int i = 0; i < 2000; ++i) {
      std::string body = Json({{"index", 1}, {"offset", i * 0.01}}).dump();
      burst.push_back(roundTrip(dispatcher, "exam.audioProgress", body, state));
      deepestBurst = std::max<int64_t>(deepestBurst, engine.store().saveState().pending);
    }
    (void)engine.store().flushWrites();
    for (int i = 0; i < 200; ++i) {
      answers.push_back(roundTrip(dispatcher, "exam.answer", answerBody(i), state));
      (void)engine.store().flushWrites();
    }

    tavrin::bench::reportAgainst(state, {"report_4hz", paced}, {"answer", answers});
    tavrin::bench::reportPercentiles(state, "report_burst", burst);
    state.counters["max_queue_4hz"] = static_cast<double>(deepestPaced);
    state.counters["queue_after_4hz"] = static_cast<double>(pendingAfterPaced);
    state.counters["max_queue_burst"] = static_cast<double>(deepestBurst);
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(ListeningPositionReports)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
