// Listing the test library: 500 full packages (Reading with three long
// passages, Listening with four parts, Writing and Speaking) listed through
// listLibrary — clean-up check, read, and validation of any package whose
// stored text it has not validated before — against a bare listRecords of the
// same records, which only reads and parses them. Both run alternately in the
// same process on the same file, once as engine calls and once as operations
// through the dispatcher (answers written out as the fronts send them). The
// first listing after the engine opens validates every package; it is timed
// on its own.
//
// A restore of a backup of the same 500 packages reads every stored document
// before it replaces anything (checkStoredDocuments); it is timed against the
// restore's own preparation of the same file in the same run (stageRestore:
// the copy, the integrity and schema checks, the split), alternately.
//
// The library screen's libraryOverview at 10, 100, 500 and 2,000 such
// packages, stored past the library as an earlier version left them (no
// summaries): the first overview, which makes the summaries; the first after
// a restart, and the later ones, each against a bare read of the same package
// rows (every row stepped through with its text in hand, nothing parsed) in
// the same run; and the engine's memory after the screen opens, in a process
// of its own.
// The data folder is $TAVRIN_BENCH_DIR, else a fresh folder under /var/tmp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_papers.hpp"
#include "bench/bench_support.hpp"
#include "bench/screen_memory.hpp"
#include "core/content/package.hpp"
#include "core/engine.hpp"
#include "core/store/backup_reader.hpp"
#include "core/stored_documents.hpp"

namespace {

using tavrin::Json;
using tavrin::bench::Clock;
using tavrin::bench::freshFolder;
using tavrin::bench::median;
using tavrin::bench::millisecondsSince;
using tavrin::bench::objectiveSection;
using tavrin::bench::sentence;

// Four tests to a book, so these make 125 books.
constexpr int kPackages = 500;
constexpr int kRounds = 15;

// Only the Writing prompts, the id, the book and test numbers and the creation time depend on i;
// the rest is alike in all packages. The asset names are mere references, as the benchmark stores
// no assets.
Json fullPackage(int i) {
  Json sections = {{"listening", objectiveSection("listening", 4, 10)},
                   {"reading", objectiveSection("reading", 4, 10)},
                   {"writing",
                    {{"title", "Writing"},
                     {"durationSeconds", 3600},
                     {"tasks",
                      {{{"prompt", sentence(i)}, {"image", "asset:chart"}, {"minWords", 150}},
                       {{"prompt", sentence(i + 1)}, {"minWords", 250}}}}}},
                   {"speaking",
                    {{"title", "Speaking"},
                     {"part1", {sentence(1), sentence(2), sentence(3), sentence(4), sentence(5)}},
                     {"cueCard", sentence(6) + "\n" + sentence(7)},
                     {"part3", {sentence(8), sentence(9), sentence(10), sentence(11)}}}}};
  // Package 5 becomes test 2 of book 2, and package 499 test 4 of book 125. Creation times lie one
  // millisecond apart, so no two are equal.
  Json package = {{"formatVersion", 2},
                  {"id", "pkg-" + std::to_string(i)},
                  {"book", "Quellmoor Borvan " + std::to_string(i / 4 + 1)},
                  {"test", i % 4 + 1},
                  {"module", "Academic"},
                  {"title", "Test " + std::to_string(i % 4 + 1)},
                  {"createdAt", 1767225600000 + i},
                  {"sections", sections}};
  // What gets stored is the value that validation returns, not the object built above.
  return tavrin::content::validatePackage(package).value();
}

void ListLibraryOfFiveHundredPackages(benchmark::State& state) {
  std::filesystem::path folder = freshFolder("library");
  tavrin::Engine engine(folder);
  double bytes = 0;
  for (int i = 0; i < kPackages; ++i) {
    Json package = fullPackage(i);
    bytes += static_cast<double>(package.dump().size());
    // The key's prefix is the one listRecords asks for below, so both sides cover the same
    // records.
    engine.store().putRecordInBackground("library:" + package["id"].get<std::string>(), package);
  }
  // The records were only queued; this waits until they are written, so that no timed listing has
  // to, and reports a failed write.
  if (!engine.store().flushWrites().ok()) state.SkipWithError("cannot store the packages");
  tavrin::api::Dispatcher dispatcher(engine);

  for (auto _ : state) {
    // Stored past the library, so the first listing validates them all.
    auto start = Clock::now();
    // First only once per engine, which is why the benchmark is registered with a single
    // iteration: a second would find the packages already validated.
    if (!engine.library().listLibrary().ok()) state.SkipWithError("first listing failed");
    state.counters["first_listing_ms"] = millisecondsSince(start);

    std::vector<double> listings, bare, operations, bareOperations;
    for (int round = 0; round < kRounds; ++round) {
      auto start = Clock::now();
      auto listed = engine.library().listLibrary();
      listings.push_back(millisecondsSince(start));
      // Checked after the clock has stopped. The count matters because a listing that dropped
      // packages would look faster than it is.
      if (!listed.ok() || listed.value().size() != kPackages) state.SkipWithError("listing failed");

      start = Clock::now();
      auto records = engine.store().listRecords("library:");
      // The reference, taken right after the listing so that both meet similar conditions.
      bare.push_back(millisecondsSince(start));
      if (!records.ok() || records.value().size() != kPackages) state.SkipWithError("listRecords failed");

      // These two times also include writing the answer out as text. Here a status other than 200
      // marks a failure, while the number of entries is not checked.
      operations.push_back(tavrin::bench::timedCall(dispatcher, {"listLibrary", "{}", {}}, state));
      bareOperations.push_back(
          tavrin::bench::timedCall(dispatcher, {"listRecords", R"({"prefix":"library:"})", {}}, state));
    }
    state.counters["packages"] = kPackages;
    // The average length of a package's serialised text, from the sum gathered while storing.
    state.counters["package_KB"] = bytes / kPackages / 1024.0;
    state.counters["listLibrary_ms"] = median(listings);
    state.counters["listRecords_ms"] = median(bare);
    // The part above 1 is what the library adds to reading and parsing: 60 ms against 50 ms gives
    // 1.2.
    state.counters["ratio"] = median(listings) / median(bare);
    state.counters["op_listLibrary_ms"] = median(operations);
    state.counters["op_listRecords_ms"] = median(bareOperations);
    state.counters["op_ratio"] = median(operations) / median(bareOperations);
    // Judged by the later listings alone; the first one, with its validation, has its own counter.
    state.counters["under_1s"] = median(listings) < 1000.0 ? 1 : 0;
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(ListLibraryOfFiveHundredPackages)->Iterations(1)->Unit(benchmark::kSecond);

// Every stored package row read as the listing reads them, with nothing done
// to them: the reference the overview is measured against.
double bareReadOfThePackages(tavrin::Engine& engine, benchmark::State& state) {
  std::size_t bytes = 0;
  auto start = Clock::now();
  auto read = engine.store().eachRecordText("library:", [&](std::string_view, std::string_view text) {
    bytes += text.size();
    return tavrin::Result<tavrin::Unit>(tavrin::Unit{});
  });
  double ms = millisecondsSince(start);
  if (!read.ok() || bytes == 0) state.SkipWithError("the bare read failed");
  return ms;
}

void LibraryOverviewAtEachSize(benchmark::State& state) {
  const int packages = static_cast<int>(state.range(0));
  std::filesystem::path folder = freshFolder("overview-" + std::to_string(packages));
  {
    tavrin::Engine engine(folder);
    for (int i = 0; i < packages; ++i) {
      Json package = fullPackage(i);
      engine.store().putRecordInBackground("library:" + package["id"].get<std::string>(), package);
    }
    if (!engine.store().flushWrites().ok()) state.SkipWithError("cannot store the packages");
  }
  const tavrin::api::Request overview{"libraryOverview", "{}", {}};
  constexpr int kRestarts = 5;
  for (auto _ : state) {
    double building = 0, buildingBare = 0;
    {
      tavrin::Engine engine(folder);
      tavrin::api::Dispatcher dispatcher(engine);
      building = tavrin::bench::timedCall(dispatcher, overview, state);
      buildingBare = bareReadOfThePackages(engine, state);
    }
    // The first call of a fresh engine each time, the overview and the bare
    // read taking turns at going first.
    std::vector<double> first, firstBare;
    for (int round = 0; round < kRestarts; ++round) {
      tavrin::Engine engine(folder);
      tavrin::api::Dispatcher dispatcher(engine);
      if (round % 2 == 0) {
        first.push_back(tavrin::bench::timedCall(dispatcher, overview, state));
        firstBare.push_back(bareReadOfThePackages(engine, state));
      } else {
        firstBare.push_back(bareReadOfThePackages(engine, state));
        first.push_back(tavrin::bench::timedCall(dispatcher, overview, state));
      }
    }
    std::vector<double> later, bare;
    {
      tavrin::Engine engine(folder);
      tavrin::api::Dispatcher dispatcher(engine);
      (void)tavrin::bench::timedCall(dispatcher, overview, state);
      for (int round = 0; round < kRounds; ++round) {
        later.push_back(tavrin::bench::timedCall(dispatcher, overview, state));
        bare.push_back(bareReadOfThePackages(engine, state));
      }
    }
    tavrin::bench::ScreenMemory memory = tavrin::bench::screenMemory(folder, "library", state);
    state.counters["tests"] = packages;
    state.counters["load"] = tavrin::bench::loadAverage();
    state.counters["building_ms"] = building;
    state.counters["building_ratio"] = building / buildingBare;
    state.counters["first_ms"] = median(first);
    state.counters["first_bare_ms"] = median(firstBare);
    state.counters["first_ratio"] = median(first) / median(firstBare);
    state.counters["later_ms"] = median(later);
    state.counters["bare_ms"] = median(bare);
    state.counters["later_ratio"] = median(later) / median(bare);
    state.counters["engine_MB"] = memory.after;
    state.counters["peak_MB"] = memory.peak;
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(LibraryOverviewAtEachSize)->Arg(10)->Arg(100)->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

void CheckTheDocumentsOfABackupOfFiveHundredPackages(benchmark::State& state) {
  std::filesystem::path folder = freshFolder("restore-check");
  std::filesystem::path backup = folder / "backup.sqlite";
  std::filesystem::path target = folder / "target";
  {
    tavrin::Engine engine(folder / "source");
    for (int i = 0; i < kPackages; ++i) {
      Json package = fullPackage(i);
      engine.store().putRecordInBackground("library:" + package["id"].get<std::string>(), package);
    }
    if (!engine.store().flushWrites().ok() || !engine.backUpData(backup).ok())
      state.SkipWithError("cannot write the backup");
  }
  std::filesystem::create_directories(target);

  constexpr int kRestoreRounds = 5;
  for (auto _ : state) {
    std::vector<double> staging, checking;
    for (int round = 0; round < kRestoreRounds; ++round) {
      auto start = Clock::now();
      auto staged = tavrin::store::stageRestore(backup, "backup.sqlite", target);
      staging.push_back(millisecondsSince(start));
      if (!staged.ok()) {
        state.SkipWithError("staging failed");
        break;
      }
      start = Clock::now();
      auto checked =
          tavrin::checkStoredDocuments({staged.value().database, staged.value().preferences}, "backup.sqlite");
      checking.push_back(millisecondsSince(start));
      if (!checked.ok()) state.SkipWithError("the check refused the backup");
    }
    state.counters["backup_MB"] = static_cast<double>(std::filesystem::file_size(backup)) / 1'048'576.0;
    state.counters["stageRestore_ms"] = median(staging);
    state.counters["checkDocuments_ms"] = median(checking);
    state.counters["ratio"] = median(checking) / median(staging);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(CheckTheDocumentsOfABackupOfFiveHundredPackages)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
