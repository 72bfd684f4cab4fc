// Storage benchmarks: the durable append of one recording block against a
// bare write + fdatasync of the same size in the same folder (with the
// largest size the database's log reached), assembly of a
// ten-minute recording, and the start-up media sweep over a full library.
// The data folder is $TAVRIN_BENCH_DIR, else a fresh folder under /var/tmp
// (a real disk, where fsync costs what it costs the user).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "core/engine.hpp"

namespace {

using tavrin::bench::Clock;
using tavrin::bench::freshFolder;
using tavrin::bench::millisecondsSince;

// Metadata shared by the append and assembly benchmarks. Only the id varies, so the header adds no
// difference between runs.
tavrin::store::RecordingSession wavHeader(const std::string& id) {
  tavrin::store::RecordingSession header;
  header.sessionId = id;
  header.examSessionId = "bench";
  header.part = 2;
  header.questionId = "2:0";
  header.question = "Describe a place you like to visit.";
  header.startedAt = header.updatedAt = 1700000000000;
  header.status = "recording";
  header.mimeType = "audio/wav";
  header.sampleRate = 24000;
  return header;
}

tavrin::store::RecordingChunk block(const std::string& id, int sequence) {
  return {id,
          sequence,
          1700000000000.0 + 500 * sequence,
          0.5,
          0.5 * (sequence + 1),
          std::string(24000, static_cast<char>(sequence & 0xff))};
}

// Appends and bare syncs alternate, so both see the same disk at the same moment.
void DurableAppendAgainstBareFdatasync(benchmark::State& state) {
  constexpr int kAppends = 1000;
  for (auto _ : state) {
    std::filesystem::path folder = freshFolder("append");
    tavrin::Engine engine(folder);
    if (!engine.recordings().createRecording(wavHeader("r")).ok()) state.SkipWithError("cannot create");
    int fd = ::open((folder / "bare-writes").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string bytes(24000, 'b');
    std::vector<double> appends, bare;
    // The log's file keeps the largest size it reached: the checkpoint, run
    // beside the appends, must still keep it bounded.
    std::filesystem::path log = tavrin::Engine::databaseFile(folder).string() + "-wal";
    std::uintmax_t largestLog = 0;
    for (int i = 0; i < kAppends; ++i) {
      tavrin::store::RecordingChunk chunk = block("r", i);
      auto start = Clock::now();
      if (!engine.recordings().appendRecordingChunk(chunk).ok()) state.SkipWithError("append failed");
      appends.push_back(millisecondsSince(start));
      std::error_code missing;
      largestLog = std::max(largestLog, std::filesystem::file_size(log, missing));

      start = Clock::now();
      if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fdatasync(fd) != 0)
        state.SkipWithError("bare write failed");
      bare.push_back(millisecondsSince(start));
    }
    ::close(fd);
    tavrin::bench::reportAgainst(state, {"append", appends}, {"fdatasync", bare});
    state.counters["log_MB"] = static_cast<double>(largestLog) / 1048576.0;
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(DurableAppendAgainstBareFdatasync)->Iterations(1)->Unit(benchmark::kSecond);

void AssembleTenMinuteRecording(benchmark::State& state) {
  std::filesystem::path folder = freshFolder("assemble");
  {
    // This engine lives only in the inner scope, so it is destroyed before the folder is opened
    // again for the measurement.
    tavrin::Engine engine(folder);
    (void)engine.recordings().createRecording(wavHeader("ten-minutes"));
    // 1200 blocks of 0.5 s make 600 s, or 28,800,000 bytes of audio (about 27.5 MB as counted
    // below).
    for (int i = 0; i < 1200; ++i) (void)engine.recordings().appendRecordingChunk(block("ten-minutes", i));
  }
  // Opened outside the loop, so start-up cost stays out of the assembly time.
  tavrin::Engine engine(folder);
  size_t size = 0;
  for (auto _ : state) {
    auto file = engine.recordings().assembleRecording("ten-minutes");
    if (!file.ok()) state.SkipWithError(file.failure().message.c_str());
    size = file.value().bytes.size();
    benchmark::DoNotOptimize(file);
  }
  state.counters["file_MB"] = static_cast<double>(size) / 1048576.0;
  std::filesystem::remove_all(folder);
}
BENCHMARK(AssembleTenMinuteRecording)->Unit(benchmark::kMillisecond);

void SweepTenThousandRecordsAndAThousandAssets(benchmark::State& state) {
  std::filesystem::path folder = freshFolder("sweep");
  tavrin::Engine engine(folder);
  auto& store = engine.store();
  std::string media(2000, 'm');
  for (int i = 0; i < 10000; ++i) {
    tavrin::Json value = {{"id", std::to_string(i)},
                          {"responses", {{"1", "north"}, {"2", "cathedral"}, {"3", {"B", "D"}}}},
                          {"notes", {{{"text", "remember the date"}, {"at", i}}}}};
    // Every tenth record is a package whose media survive the sweep.
    if (i % 10 == 0) value["sections"] = {{{"audio", {{"url", "asset:kept-" + std::to_string(i / 10)}}}}};
    // These writes are queued, hence the flush after the loop: the records should be stored before
    // any sweep is timed.
    store.putRecordInBackground("history:" + std::to_string(i), value);
  }
  (void)store.flushWrites();
  // Records 0, 10, ... 9990 refer to kept-0 to kept-999, exactly the ids stored here.
  for (int i = 0; i < 1000; ++i) (void)store.putAsset(media, "audio/mpeg", "kept-" + std::to_string(i));
  int deleted = 0;
  for (auto _ : state) {
    // A sweep removes the orphans, so each iteration needs a new set, stored off the clock.
    state.PauseTiming();
    for (int i = 0; i < 1000; ++i) (void)store.putAsset(media, "audio/mpeg", "orphan-" + std::to_string(i));
    state.ResumeTiming();
    deleted = store.sweepUnreferencedAssets().value();
  }
  // Holds the count from the last sweep only, not a total over the iterations.
  state.counters["deleted"] = deleted;
  std::filesystem::remove_all(folder);
}
BENCHMARK(SweepTenThousandRecordsAndAThousandAssets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
