// A ten-minute Speaking answer committed block by block through the
// dispatcher, as the page does it: createRecording, then 1,200 half-second
// blocks of 24,000 bytes sent as raw bodies to appendRecordingChunk (each
// also updating the running Speaking session's entry), then
// completeRecording; meanwhile a second thread keeps making the page's other
// calls (clockNow for the countdown, work.update of the heartbeat and the
// notes, work.state; see otherCalls).
//
// Blocks arrive on a fixed schedule, one every TAVRIN_BENCH_BLOCK_MS
// (500 ms, as the microphone delivers them, unless set lower for a quick
// run). Reported against a bare write + fdatasync of 24,000 bytes to a file
// in the same data folder, made between blocks in the same run, so both meet
// the same disk at the same moments. The page-side queue is the number of
// blocks that have arrived and whose append has not yet returned; its
// maximum over the run is `queue_max`. The data folder is $TAVRIN_BENCH_DIR,
// else a fresh folder under /var/tmp.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/dispatcher.hpp"
#include "bench/bench_support.hpp"
#include "core/common/json_reader.hpp"
#include "core/engine.hpp"
#include "tests/support/recording_blocks.hpp"

namespace {

using tavrin::Json;
using tavrin::bench::Clock;
using tavrin::bench::freshFolder;
using tavrin::bench::millisecondsSince;

constexpr int kBlocks = 1200;
constexpr std::size_t kBlockBytes = 24000;

std::chrono::milliseconds blockPeriod() {
  const char* set = std::getenv("TAVRIN_BENCH_BLOCK_MS");
  int ms = set ? std::atoi(set) : 500;
  return std::chrono::milliseconds(ms > 0 ? ms : 500);
}

// Numbers as the page's own text of them: 1, 0.5, 600.
std::string pageNumber(double value) {
  if (value == std::floor(value)) return std::to_string(static_cast<int64_t>(value));
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

Json speakingPaper() {
  return {{"title", "Bench speaking"},
          {"part1", {"Where do you live?", "Do you work or study?", "Do you like music?", "What do you cook?"}},
          {"cueCard", "Describe a place you like to visit.\nYou should say where it is"},
          {"part3", {"Why do people travel?", "Is travel getting easier?"}}};
}

// Calls from the two threads; the second one may not touch the benchmark state.
struct Outcome {
  std::mutex mutex;
  std::string failure;
  void fail(const std::string& operation, const tavrin::api::Response& response) {
    std::lock_guard lock(mutex);
    if (failure.empty()) failure = operation + ": " + response.body;
  }
};

double timed(tavrin::api::Dispatcher& dispatcher, const tavrin::api::Request& request, Outcome& outcome,
             tavrin::api::Response* answer = nullptr) {
  auto start = Clock::now();
  tavrin::api::Response response = dispatcher.handle(request);
  double ms = millisecondsSince(start);
  if (response.status != 200) outcome.fail(request.operation, response);
  if (answer) *answer = std::move(response);
  return ms;
}

Json valueOf(const tavrin::api::Response& response) {
  auto parsed = tavrin::readJson(response.body);
  return parsed.ok() ? parsed.value()["value"] : Json();
}

int64_t wallNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// What the Speaking page does beside the recorder, at the recorder's pace
// (`tick` is half a block): reads the exam clock on every countdown tick,
// and every fourth tick (once a second at the microphone's pace, five times
// as often as the screen's heartbeat) stores a heartbeat or a change of the
// notes and reads the state; until told to stop.
std::vector<double> otherCalls(tavrin::api::Dispatcher& dispatcher, std::chrono::milliseconds tick,
                               const std::atomic<bool>& stop, Outcome& outcome) {
  std::vector<double> samples;
  auto next = Clock::now();
  for (int i = 0; !stop.load(); ++i) {
    tavrin::api::Response now;
    samples.push_back(timed(dispatcher, {"clockNow", "{}", {}}, outcome, &now));
    if (i % 4 == 0) {
      Json patch = i % 8 == 0 ? Json{{"lastSeen", valueOf(now)}} : Json{{"notes", "note " + std::to_string(i)}};
      samples.push_back(timed(dispatcher, {"work.update", Json{{"patch", patch}}.dump(), {}}, outcome));
      samples.push_back(timed(dispatcher, {"work.state", "{}", {}}, outcome));
    }
    next += tick;
    std::this_thread::sleep_until(next);
  }
  return samples;
}

void TenMinuteRecordingBlockByBlock(benchmark::State& state) {
  const std::chrono::milliseconds period = blockPeriod();
  for (auto _ : state) {
    std::filesystem::path folder = freshFolder("recording");
    tavrin::Engine engine(folder);
    tavrin::api::Dispatcher dispatcher(engine);
    Outcome outcome;

    tavrin::api::Response started;
    timed(dispatcher,
          {"work.startSpeaking", Json{{"paper", speakingPaper()}, {"options", {{"mode", "practice"}}}}.dump(), {}},
          outcome, &started);
    std::string examId = valueOf(started)["state"]["session"]["id"];
    const std::string recording = "bench-recording";
    int64_t startedAt = wallNow();
    Json header = tavrin::testing::recordingHeader(recording, examId, startedAt);
    timed(dispatcher, {"createRecording", Json{{"header", header}}.dump(), {}}, outcome);
    timed(dispatcher,
          {"work.update", Json{{"patch", {{"recordingStartedAt", startedAt}, {"recordingId", recording}}}}.dump(), {}},
          outcome);

    int fd = ::open((folder / "bare-writes").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string bareBytes(kBlockBytes, 'b');

    std::atomic<bool> stop = false;
    std::vector<double> others;
    std::thread page(
        [&] { others = otherCalls(dispatcher, std::max(period / 2, std::chrono::milliseconds(1)), stop, outcome); });

    std::vector<double> appends, bare;
    int queueMax = 0;
    const auto first = Clock::now();
    auto arrival = [&](int block) { return first + period * (block + 1); };
    for (int block = 0; block < kBlocks; ++block) {
      std::this_thread::sleep_until(arrival(block));
      tavrin::api::Request append{"appendRecordingChunk",
                                  std::string(kBlockBytes, static_cast<char>(block & 0xff)),
                                  {{"sessionId", recording},
                                   {"sequence", std::to_string(block)},
                                   {"timestamp", std::to_string(wallNow())},
                                   {"duration", "0.5"},
                                   {"endTime", pageNumber(0.5 * (block + 1))}}};
      appends.push_back(timed(dispatcher, append, outcome));
      // This block and every later one that arrived while it was stored.
      auto returned = Clock::now();
      int queued = 1;
      while (block + queued < kBlocks && arrival(block + queued) <= returned) ++queued;
      queueMax = std::max(queueMax, queued);

      // The reference, only while no block waits, so it never holds one up.
      if (block + 1 < kBlocks && Clock::now() < arrival(block + 1)) {
        auto start = Clock::now();
        if (::write(fd, bareBytes.data(), bareBytes.size()) != static_cast<ssize_t>(bareBytes.size()) ||
            ::fdatasync(fd) != 0)
          state.SkipWithError("bare write failed");
        bare.push_back(millisecondsSince(start));
      }
    }
    double complete = timed(dispatcher, {"completeRecording", Json{{"id", recording}}.dump(), {}}, outcome);
    stop = true;
    page.join();
    ::close(fd);

    tavrin::api::Response last;
    timed(dispatcher, {"work.state", "{}", {}}, outcome, &last);
    Json entries = valueOf(last)["state"]["session"]["recordings"];
    if (entries.size() != 1 || entries[0]["duration"] != 0.5 * kBlocks)
      outcome.fail("the session's entry of the recording", last);
    if (!outcome.failure.empty()) state.SkipWithError(outcome.failure.c_str());

    tavrin::bench::reportAgainst(state, {"append", appends}, {"fdatasync", bare});
    tavrin::bench::reportPercentiles(state, "other_calls", others);
    state.counters["append_max_ms"] = *std::max_element(appends.begin(), appends.end());
    state.counters["queue_max"] = queueMax;
    state.counters["block_ms"] = static_cast<double>(period.count());
    state.counters["blocks"] = static_cast<double>(appends.size());
    state.counters["fdatasync_samples"] = static_cast<double>(bare.size());
    state.counters["other_calls"] = static_cast<double>(others.size());
    state.counters["complete_ms"] = complete;
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(TenMinuteRecordingBlockByBlock)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
