// Portable bundles of a test with 200 MB of media: four recordings of random
// bytes (as incompressible as compressed audio) and two images that compress
// well. Exporting is timed against `zip -1 -r` over the same files in the
// same layout, reading back (readBundle through the dispatcher, staging
// included) against `unzip -t` of the same archive; rounds alternate, so
// both sides meet the same disk and the same load. The export's peak memory
// is read in a process of its own, for this test and for one whose single
// recording is 250 MB. Last, exam.answer while that bundle is read on
// another thread, against the same answers with nothing beside them.
// The data folder is $TAVRIN_BENCH_DIR, else a fresh folder under /var/tmp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_papers.hpp"
#include "bench/bench_support.hpp"
#include "core/content/package.hpp"
#include "core/engine.hpp"
#include "core/import/bundle_reader.hpp"

#ifndef TAVRIN_BUNDLE_EXPORT_PROBE
#error "TAVRIN_BUNDLE_EXPORT_PROBE names the probe program"
#endif

namespace {

using tavrin::Json;
using tavrin::bench::Clock;
using tavrin::bench::freshFolder;
using tavrin::bench::median;
using tavrin::bench::millisecondsSince;
using tavrin::bench::percentile;

// Odd on purpose of the median: with five samples percentile(samples, 0.5) takes index 0.5 * 4 +
// 0.5, cut to 2, which is the middle one after sorting.
constexpr int kRounds = 5;
// Sizes are built and reported in this same unit, so four recordings of 45 and two images of 10
// give media_MB as exactly 200.
constexpr std::size_t kMB = 1'048'576;

// The same size and seed give the same bytes in every run. Only whole 8-byte words are filled: a
// size of 20 would get 16 random bytes and keep 4 zeros at the end, while the multiples of kMB
// used here leave no such tail.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937_64 generator(seed);
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::uint64_t word = generator();
    std::memcpy(bytes.data() + i, &word, 8);
  }
  return bytes;
}

// Rows of an uncompressed picture: long runs with a little variation.
std::string compressibleBytes(std::size_t size) {
  std::string bytes(size, '\0');
  // The first term steps through 0 to 6, one step per 4096 bytes; the second adds 64 in the latter
  // half of each 640-byte row. Byte 5000 has 5000 / 4096 = 1 and 5000 % 640 = 520, so it becomes
  // 65. The largest value is 70, which fits any char.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i / 4096) % 7 + ((i % 640) < 320 ? 0 : 64));
  return bytes;
}

// A group with a single question; n must also be a key of the section's answers.
Json gapGroup(int n) { return {{"type", "gap"}, {"questions", Json::array({{{"n", n}, {"prompt", "Name"}}})}}; }

// A test whose Listening plays `recordings` and whose Reading shows `images`.
Json testWith(const std::string& id, const std::vector<std::string>& recordings,
              const std::vector<std::string>& images) {
  // Recording i becomes part i + 1, and that one number ties together the part, its audio entry,
  // its only question and its answer. Two recordings give parts 1 and 2 with answers "1" and "2".
  Json parts = Json::array(), audio = Json::array(), answers = Json::object();
  for (std::size_t i = 0; i < recordings.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    parts.push_back({{"part", n}, {"groups", Json::array({gapGroup(n)})}});
    audio.push_back({{"part", n}, {"url", recordings[i]}});
    answers[std::to_string(n)] = "word";
  }
  Json sections = {{"listening",
                    {{"paper",
                      {{"formatVersion", 1},
                       {"type", "listening"},
                       {"title", "L"},
                       {"durationSeconds", 1800},
                       {"audio", audio},
                       {"parts", parts}}},
                     {"key", {{"formatVersion", 1}, {"answers", answers}}}}}};
  // Without images the test has no Reading section at all, as in the one with the single large
  // recording.
  if (!images.empty()) {
    Json groups = Json::array();
    for (std::size_t i = 0; i < images.size(); ++i) {
      // Reading numbers its questions from 1 again, apart from those of Listening; each image gets
      // a group of its own within the one part.
      Json group = gapGroup(static_cast<int>(i) + 1);
      group["image"] = images[i];
      groups.push_back(group);
    }
    Json readingAnswers = Json::object();
    for (std::size_t i = 1; i <= images.size(); ++i) readingAnswers[std::to_string(i)] = "word";
    sections["reading"] = {
        {"paper",
         {{"formatVersion", 1},
          {"type", "reading"},
          {"title", "R"},
          {"durationSeconds", 3600},
          {"parts", Json::array({{{"part", 1},
                                  {"passage", {{"title", "P"}, {"paragraphs", Json::array({{{"text", "Text."}}})}}},
                                  {"groups", groups}}})}}},
        {"key", {{"formatVersion", 1}, {"answers", readingAnswers}}}};
  }
  // The zip command in the benchmark names this book as the folder to pack, so the two strings
  // have to change together.
  return {{"formatVersion", 2},   {"id", id},     {"book", "Quellmoor Borvan 9"}, {"test", 1},
          {"module", "Academic"}, {"title", "T"}, {"createdAt", 1767225600000},   {"sections", sections}};
}

// Holds the whole file in memory; a file that cannot be opened gives an empty string.
std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The time includes starting the shell as well as the tool. A failing command marks the benchmark
// as failed, yet its time is still returned and the caller goes on.
double timedCommand(const std::string& command, benchmark::State& state) {
  auto start = Clock::now();
  if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  return millisecondsSince(start);
}

// Peak memory (MB) of a process that only opens the engine and exports.
std::pair<double, double> exportPeak(const std::filesystem::path& folder, const std::string& id,
                                     const std::filesystem::path& destination, benchmark::State& state) {
  // The probe prints two figures in kB, before and after the export, and both are turned into MB
  // here. A figure that could not be read stays at -1 kB, and the benchmark is marked as failed.
  std::string command =
      std::string(TAVRIN_BUNDLE_EXPORT_PROBE) + " " + quoted(folder) + " " + id + " " + quoted(destination);
  FILE* pipe = ::popen(command.c_str(), "r");
  long before = -1, after = -1;
  if (pipe == nullptr || std::fscanf(pipe, "%ld %ld", &before, &after) != 2) state.SkipWithError("probe failed");
  // Waits for the probe to exit, so its archive can be removed and the next probe finds the data
  // folder released.
  if (pipe != nullptr) ::pclose(pipe);
  std::filesystem::remove(destination);
  return {before / 1024.0, after / 1024.0};
}

void BundleOfTwoHundredMegabytes(benchmark::State& state) {
  std::filesystem::path root = freshFolder("bundle");
  std::filesystem::path data = root / "data";
  std::filesystem::path bundle = root / "engine.zip";
  std::filesystem::path unpacked = root / "unpacked";
  std::filesystem::path zipped = root / "zip.zip";
  double mediaMB = 0;
  {
    tavrin::Engine engine(data);
    tavrin::api::Dispatcher dispatcher(engine);
    std::vector<std::string> recordings, images;
    for (unsigned i = 0; i < 4; ++i) {
      std::string bytes = randomBytes(45 * kMB, i + 1);
      // Counted before the next line moves the bytes into the store.
      mediaMB += static_cast<double>(bytes.size()) / kMB;
      recordings.push_back(engine.store().putAsset(std::move(bytes), "audio/mpeg", "").value());
    }
    for (int i = 0; i < 2; ++i) {
      std::string bytes = compressibleBytes(10 * kMB);
      mediaMB += static_cast<double>(bytes.size()) / kMB;
      images.push_back(engine.store().putAsset(std::move(bytes), "image/bmp", "").value());
    }
    if (!engine.library().saveToLibrary(testWith("two-hundred", recordings, images)).ok())
      state.SkipWithError("cannot store the test");
    // Belongs to the second test only, so it is left out of mediaMB.
    std::string large = engine.store().putAsset(randomBytes(250 * kMB, 99), "audio/mpeg", "").value();
    if (!engine.library().saveToLibrary(testWith("one-large", {large}, {})).ok())
      state.SkipWithError("cannot store the large test");

    // The same files in the same layout for zip.
    if (!engine.exportBundle("two-hundred", bundle).ok()) state.SkipWithError("export failed");
    // Unpacked once, outside the timed rounds; every zip run then packs these same files.
    if (std::system(("unzip -qq " + quoted(bundle) + " -d " + quoted(unpacked)).c_str()) != 0)
      state.SkipWithError("unzip failed");

    for (auto _ : state) {
      std::vector<double> exports, zips, reads, tests;
      for (int round = 0; round < kRounds; ++round) {
        // Removed before the clock starts, so each round writes a new archive and the deletion is
        // not part of its time.
        std::filesystem::remove(bundle);
        auto start = Clock::now();
        if (!engine.exportBundle("two-hundred", bundle).ok()) state.SkipWithError("export failed");
        exports.push_back(millisecondsSince(start));

        // zip updates an archive that already exists; removing it makes every round build one from
        // nothing.
        std::filesystem::remove(zipped);
        zips.push_back(timedCommand(
            "cd " + quoted(unpacked) + " && zip -q -1 -r -D " + quoted(zipped) + " 'Quellmoor Borvan 9'", state));

        // Discarding on both sides of the read, outside the timed call, keeps one round's staged
        // content from reaching the next.
        engine.library().staging().discard();
        // The archive is loaded into the request body before timing begins, so read_ms covers the
        // dispatcher's work and not this file read.
        tavrin::api::Request request{"readBundle", fileBytes(bundle), {}};
        reads.push_back(tavrin::bench::timedCall(dispatcher, request, state));
        engine.library().staging().discard();

        // Decompresses every entry and checks its CRC without writing anything out.
        tests.push_back(timedCommand("unzip -tqq " + quoted(bundle), state));
      }
      state.counters["media_MB"] = mediaMB;
      // Each round replaces both archives, so these are the sizes from the last round.
      state.counters["bundle_MB"] = static_cast<double>(std::filesystem::file_size(bundle)) / kMB;
      state.counters["zip_MB"] = static_cast<double>(std::filesystem::file_size(zipped)) / kMB;
      state.counters["export_ms"] = median(exports);
      state.counters["zip_ms"] = median(zips);
      // A ratio of two medians, not a median of per-round ratios: 3000 ms against 2000 ms gives
      // 1.5, and below 1 the engine is the faster.
      state.counters["export_ratio"] = median(exports) / median(zips);
      state.counters["read_ms"] = median(reads);
      state.counters["unzip_t_ms"] = median(tests);
      state.counters["read_ratio"] = median(reads) / median(tests);
    }
  }
  // The engine above is closed: the probe takes the folder's lock itself.
  auto [idle, peak] = exportPeak(data, "two-hundred", root / "probe.zip", state);
  auto [largeIdle, largePeak] = exportPeak(data, "one-large", root / "probe-large.zip", state);
  state.counters["export_peak_MB"] = peak;
  state.counters["export_before_MB"] = idle;
  state.counters["export_250MB_item_peak_MB"] = largePeak;
  // Both exports have to stay below the limit; a peak of exactly 100 MB reports 0.
  state.counters["under_100MB"] = peak < 100 && largePeak < 100 ? 1 : 0;
  std::filesystem::remove_all(root);
}
// One iteration is enough, since the body repeats its measurements kRounds times by itself.
BENCHMARK(BundleOfTwoHundredMegabytes)->Iterations(1)->Unit(benchmark::kSecond);

// Answers typed at 200 a second, timed one by one.
std::vector<double> pacedAnswers(tavrin::api::Dispatcher& dispatcher, int& next, const std::function<bool()>& goOn,
                                 benchmark::State& state) {
  std::vector<double> answers;
  auto due = Clock::now();
  while (goOn()) {
    std::string body = Json({{"n", 1 + next % 40}, {"value", "answer " + std::to_string(next)}}).dump();
    ++next;
    answers.push_back(tavrin::bench::timedCall(dispatcher, tavrin::api::Request{"exam.answer", body, {}}, state));
    due += std::chrono::milliseconds(5);
    std::this_thread::sleep_until(due);
  }
  return answers;
}

// exam.answer while the 200 MB bundle above is read back on another thread,
// as a second page (or the window's importer beside a test) would, against
// the same answers with nothing beside them, in alternating rounds. A read
// that held the serial order would keep an answer waiting for all of it:
// the same read inside one ordered call shows how long (answer_read_in_order);
// beside the order, an answer waits for at most one of the read's two short
// turns.
void ExamAnswerWhileABundleIsRead(benchmark::State& state) {
  std::filesystem::path root = freshFolder("bundle-beside");
  std::filesystem::path bundle = root / "engine.zip";
  {
    tavrin::Engine engine(root / "data");
    tavrin::api::Dispatcher dispatcher(engine);
    std::vector<std::string> recordings, images;
    for (unsigned i = 0; i < 4; ++i)
      recordings.push_back(engine.store().putAsset(randomBytes(45 * kMB, i + 1), "audio/mpeg", "").value());
    for (int i = 0; i < 2; ++i)
      images.push_back(engine.store().putAsset(compressibleBytes(10 * kMB), "image/bmp", "").value());
    if (!engine.library().saveToLibrary(testWith("two-hundred", recordings, images)).ok())
      state.SkipWithError("cannot store the test");
    if (!engine.exportBundle("two-hundred", bundle).ok()) state.SkipWithError("export failed");
    std::string bytes = fileBytes(bundle);
    tavrin::bench::timedCall(
        dispatcher,
        tavrin::api::Request{
            "exam.start",
            Json({{"paper", tavrin::bench::fullReadingPaper()}, {"key", tavrin::bench::fullReadingKey()}}).dump(),
            {}},
        state);

    // The same read inside one ordered call, as readBundle was before it
    // ran beside the order: what an answer waits for then.
    dispatcher.add(
        "bench.readBundleInOrder",
        [](const tavrin::api::Arguments& arguments) -> tavrin::Result<Json> {
          std::string archive = std::move(arguments.request().body);
          TAVRIN_TRY(tavrin::import::readBundle(archive));
          return Json(nullptr);
        },
        tavrin::api::OperationOptions{.rawBody = true, .bodyLimit = tavrin::api::kBundleBodyLimit});

    // Answers for as long as `operation` reads the bundle on another thread;
    // the read's own time goes to `reads`.
    auto answersWhileRead = [&](const std::string& operation, std::vector<double>& answers, std::vector<double>& reads,
                                int& next) {
      tavrin::api::Request request{operation, bytes, {}};
      std::atomic<bool> reading{true};
      tavrin::api::Response response;
      auto start = Clock::now();
      std::thread reader([&] {
        response = dispatcher.handle(request);
        reads.push_back(millisecondsSince(start));
        reading = false;
      });
      std::vector<double> during = pacedAnswers(
          dispatcher, next, [&] { return reading.load(); }, state);
      reader.join();
      if (response.status != 200) state.SkipWithError((operation + ": " + response.body).c_str());
      answers.insert(answers.end(), during.begin(), during.end());
      engine.library().staging().discard();
      (void)engine.store().flushWrites();
    };

    for (auto _ : state) {
      std::vector<double> beside, inOrder, alone, reads, inOrderReads;
      int next = 0;
      for (int round = 0; round < kRounds; ++round) {
        answersWhileRead("readBundle", beside, reads, next);
        answersWhileRead("bench.readBundleInOrder", inOrder, inOrderReads, next);
        double readMs = reads.back();

        auto until = Clock::now() + std::chrono::duration<double, std::milli>(readMs);
        std::vector<double> quiet = pacedAnswers(
            dispatcher, next, [&] { return Clock::now() < until; }, state);
        alone.insert(alone.end(), quiet.begin(), quiet.end());
        (void)engine.store().flushWrites();
      }
      tavrin::bench::reportAgainst(state, {"answer_beside_read", beside}, {"answer_alone", alone});
      state.counters["answer_beside_read_max_ms"] = *std::max_element(beside.begin(), beside.end());
      state.counters["answer_alone_max_ms"] = *std::max_element(alone.begin(), alone.end());
      state.counters["answers_beside_read"] = static_cast<double>(beside.size());
      state.counters["read_ms"] = median(reads);
      tavrin::bench::reportPercentiles(state, "answer_read_in_order", inOrder);
      state.counters["answer_read_in_order_max_ms"] = *std::max_element(inOrder.begin(), inOrder.end());
    }
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(ExamAnswerWhileABundleIsRead)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
