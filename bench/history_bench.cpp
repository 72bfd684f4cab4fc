// The history and the mistake notebook over 2,000 entries, a mix as a
// candidate's months of practice leave it: 40-question Reading sessions
// with highlights and notes, 40-question Listening sessions, essays and
// Speaking entries with their recordings. What a screen asks for when it
// opens (loadHistory, then the notebook and the error rates of the listed
// entries) against a bare listRecords of the same records, which only reads
// and parses them; both through the dispatcher, answers written out as the
// fronts send them, alternating in the same process on the same file.
//
// The same mix at 100, 2,000 and 10,000 entries: what the engine holds once
// the history and the notebook have opened (and its peak on the way), in a
// process of its own, beside the entries' stored size; and the first load of
// a fresh engine against a bare read of the same rows.
// The data folder is $TAVRIN_BENCH_DIR, else a fresh folder under /var/tmp.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_papers.hpp"
#include "bench/bench_support.hpp"
#include "bench/screen_memory.hpp"
#include "core/engine.hpp"

namespace {

using tavrin::Json;
using tavrin::api::Dispatcher;
using tavrin::api::Request;
using tavrin::bench::median;
using tavrin::bench::objectiveSection;
using tavrin::bench::sentence;
using tavrin::bench::timedCall;

constexpr int kEntries = 2000;
constexpr int kRounds = 9;

Json call(Dispatcher& dispatcher, const std::string& operation, const Json& arguments, benchmark::State& state) {
  tavrin::api::Response response = dispatcher.handle(Request{operation, arguments.dump(), {}});
  if (response.status != 200) state.SkipWithError((operation + ": " + response.body).c_str());
  Json envelope = Json::parse(response.body);
  return envelope.contains("value") ? envelope["value"] : envelope;
}

std::string essay(int words) {
  std::string text;
  for (int i = 0; text.size() < static_cast<std::size_t>(words) * 6; ++i)
    text += sentence(i) + (i % 5 == 4 ? "\n\n" : " ");
  return text;
}

// One submitted section of each kind, sat through the operations so that
// every entry has exactly the shape a real submission leaves.
struct Templates {
  Json reading, listening, writing, speaking;
};

Json sitObjective(Dispatcher& dispatcher, const std::string& type, benchmark::State& state) {
  Json section = objectiveSection(type, 4, 10);
  Json options = {{"mode", "practice"}, {"libraryId", "pkg-0"}, {"book", "Quellmoor Borvan 1"}, {"testNumber", 1}};
  Json started = call(dispatcher, "exam.start",
                      {{"paper", section["paper"]}, {"key", section["key"]}, {"options", options}}, state);
  std::string id = started["state"]["session"]["id"];
  for (int n = 1; n <= 40; ++n) call(dispatcher, "exam.answer", {{"n", n}, {"value", n % 3 ? "word" : "wrong"}}, state);
  call(dispatcher, "exam.submit", {{"endedBy", "manual"}}, state);
  call(dispatcher, "exam.reset", Json::object(), state);
  Json entry = call(dispatcher, "getRecord", {{"key", "history:" + id}}, state);
  if (type == "reading") {
    Json& session = entry["session"];
    for (int i = 0; i < 12; ++i) {
      session["highlights"].push_back(
          {{"id", "h" + std::to_string(i)}, {"start", i * 20}, {"end", i * 20 + 6}, {"part", i % 4 + 1}});
    }
    for (int i = 0; i < 6; ++i) {
      session["notes"].push_back({{"id", "n" + std::to_string(i)},
                                  {"start", i * 30},
                                  {"end", i * 30 + 4},
                                  {"text", sentence(i)},
                                  {"part", i % 4 + 1}});
    }
  }
  return entry;
}

Json sitWork(Dispatcher& dispatcher, const std::string& kind, benchmark::State& state) {
  Json options = {{"mode", "practice"}, {"libraryId", "pkg-0"}, {"book", "Quellmoor Borvan 1"}, {"testNumber", 1}};
  Json paper =
      kind == "writing"
          ? Json{{"title", "Writing"},
                 {"durationSeconds", 3600},
                 {"tasks",
                  {{{"prompt", sentence(1)}, {"minWords", 150}}, {{"prompt", sentence(2)}, {"minWords", 250}}}}}
          : Json{{"title", "Speaking"},
                 {"part1", {sentence(1), sentence(2), sentence(3), sentence(4)}},
                 {"cueCard", sentence(5)},
                 {"part3", {sentence(6), sentence(7)}}};
  Json started = call(dispatcher, kind == "writing" ? "work.startWriting" : "work.startSpeaking",
                      {{"paper", paper}, {"options", options}}, state);
  std::string id = started["state"]["session"]["id"];
  if (kind == "writing") call(dispatcher, "work.update", {{"patch", {{"essays", {essay(190), essay(290)}}}}}, state);
  call(dispatcher, "work.finish", Json::object(), state);
  Json entry = call(dispatcher, "getRecord", {{"key", "history:" + id}}, state);
  if (kind == "speaking") {
    entry["work"]["notes"] = sentence(3);
    for (int i = 0; i < 7; ++i) {
      entry["work"]["recordings"].push_back({{"id", "rec-" + std::to_string(i)},
                                             {"question", sentence(i)},
                                             {"part", i < 4    ? 1
                                                      : i == 4 ? 2
                                                               : 3},
                                             {"asset", "asset:rec-" + std::to_string(i)},
                                             {"startedAt", 1767225600000.0 + i * 60000},
                                             {"duration", 38.5}});
    }
  }
  return entry;
}

// Entry i of the mix: four in ten Reading, three Listening, two Writing,
// one Speaking; fifty tests, each entry a minute after the one before.
Json entryNumber(const Templates& templates, int i) {
  int kind = i % 10;
  Json entry = kind < 4   ? templates.reading
               : kind < 7 ? templates.listening
               : kind < 9 ? templates.writing
                          : templates.speaking;
  std::string id = "entry-" + std::to_string(i);
  entry["id"] = id;
  entry["date"] = 1767225600000.0 + i * 60000.0;
  Json& session = entry.contains("session") ? entry["session"] : entry["work"];
  session["id"] = id;
  session["libraryId"] = "pkg-" + std::to_string(i % 50);
  session["book"] = "Quellmoor Borvan " + std::to_string(i % 50 / 4 + 1);
  session["testNumber"] = i % 4 + 1;
  return entry;
}

void HistoryOfTwoThousandEntries(benchmark::State& state) {
  std::filesystem::path folder = tavrin::bench::freshFolder("history");
  tavrin::Engine engine(folder);
  Dispatcher dispatcher(engine);
  Templates templates{sitObjective(dispatcher, "reading", state), sitObjective(dispatcher, "listening", state),
                      sitWork(dispatcher, "writing", state), sitWork(dispatcher, "speaking", state)};
  double bytes = 0;
  for (int i = 0; i < kEntries; ++i) {
    Json entry = entryNumber(templates, i);
    bytes += static_cast<double>(entry.dump().size());
    engine.store().putRecordInBackground("history:" + entry["id"].get<std::string>(), entry);
  }
  if (!engine.store().flushWrites().ok()) state.SkipWithError("cannot store the entries");

  for (auto _ : state) {
    std::vector<double> screens, loads, bare;
    for (int round = 0; round < kRounds; ++round) {
      auto start = tavrin::bench::Clock::now();
      Json rows = call(dispatcher, "loadHistory", Json::object(), state)["entries"];
      loads.push_back(tavrin::bench::millisecondsSince(start));
      Json ids = Json::array();
      for (const Json& row : rows) ids.push_back(row["id"]);
      if (ids.size() != kEntries + 4) state.SkipWithError("loadHistory lost entries");
      call(dispatcher, "aggregateMistakes", {{"entries", ids}}, state);
      call(dispatcher, "questionTypeErrorRates", {{"entries", ids}}, state);
      screens.push_back(tavrin::bench::millisecondsSince(start));

      bare.push_back(timedCall(dispatcher, {"listRecords", R"({"prefix":"history:"})", {}}, state));
    }
    state.counters["entries"] = kEntries;
    state.counters["entry_KB"] = bytes / kEntries / 1024.0;
    state.counters["loadHistory_ms"] = median(loads);
    state.counters["screen_ms"] = median(screens);
    state.counters["listRecords_ms"] = median(bare);
    state.counters["ratio"] = median(screens) / median(bare);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(HistoryOfTwoThousandEntries)->Iterations(1)->Unit(benchmark::kSecond);

void HistoryMemoryAtEachSize(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  std::filesystem::path folder = tavrin::bench::freshFolder("history-" + std::to_string(entries));
  double bytes = 0;
  {
    tavrin::Engine engine(folder);
    Dispatcher dispatcher(engine);
    Templates templates{sitObjective(dispatcher, "reading", state), sitObjective(dispatcher, "listening", state),
                        sitWork(dispatcher, "writing", state), sitWork(dispatcher, "speaking", state)};
    for (int i = 0; i < entries; ++i) {
      std::string text = entryNumber(templates, i).dump();
      bytes += static_cast<double>(text.size());
      engine.store().putRecordTextInBackground("history:entry-" + std::to_string(i), std::move(text));
    }
    if (!engine.store().flushWrites().ok()) state.SkipWithError("cannot store the entries");
  }
  for (auto _ : state) {
    double first = 0, bare = 0;
    {
      tavrin::Engine engine(folder);
      Dispatcher dispatcher(engine);
      first = timedCall(dispatcher, {"loadHistory", "{}", {}}, state);
      auto start = tavrin::bench::Clock::now();
      std::size_t read = 0;
      (void)engine.store().eachRecordText("history:", [&](std::string_view, std::string_view text) {
        read += text.size();
        return tavrin::Result<tavrin::Unit>(tavrin::Unit{});
      });
      bare = tavrin::bench::millisecondsSince(start);
      if (read == 0) state.SkipWithError("the bare read failed");
    }
    tavrin::bench::ScreenMemory memory = tavrin::bench::screenMemory(folder, "history", state);
    state.counters["entries"] = entries;
    state.counters["load"] = tavrin::bench::loadAverage();
    state.counters["stored_MB"] = bytes / 1'048'576.0;
    state.counters["engine_MB"] = memory.after;
    state.counters["peak_MB"] = memory.peak;
    state.counters["first_load_ms"] = first;
    state.counters["bare_read_ms"] = bare;
    state.counters["first_ratio"] = first / bare;
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(HistoryMemoryAtEachSize)->Arg(100)->Arg(2000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
