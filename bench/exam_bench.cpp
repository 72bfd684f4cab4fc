// The keystroke path of a Listening or Reading test: one exam.answer through
// the dispatcher, journal write included, on a full-length Reading paper,
// against a bare getRecord round trip through the same dispatcher in the
// same run. The database write of each answer is queued, never awaited, so
// answers typed back to back must not slow down as the queue fills.
// The data folder is $TAVRIN_BENCH_DIR, else a fresh folder under /var/tmp.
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

std::filesystem::path freshFolder(const std::string& name) {
  const char* base = std::getenv("TAVRIN_BENCH_DIR");
  std::filesystem::path folder = std::filesystem::path(base ? base : "/var/tmp") / ("tavrin-bench-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Three passages of about 900 words and 40 gap questions: the size of a real
// Reading paper, which every journal write and every answer carries.
Json fullReadingPaper() {
  std::string sentence = "The migration of birds across the continent depends on winds, food and the length of the day. ";
  Json parts = Json::array();
  int n = 1;
  for (int part = 1; part <= 3; ++part) {
    Json paragraphs = Json::array();
    for (int p = 0; p < 6; ++p) {
      std::string text;
      for (int s = 0; s < 8; ++s) text += sentence;
      paragraphs.push_back({{"label", std::string(1, static_cast<char>('A' + p))}, {"text", text}});
    }
    Json questions = Json::array();
    for (int q = 0; q < (part == 3 ? 14 : 13); ++q, ++n) questions.push_back({{"n", n}, {"prompt", "Birds follow the ___"}});
    parts.push_back({{"part", part},
                     {"passage", {{"title", "Passage " + std::to_string(part)}, {"paragraphs", paragraphs}}},
                     {"groups", {{{"type", "gap"}, {"limit", "ONE WORD ONLY"}, {"questions", questions}}}}});
  }
  return {{"formatVersion", 1}, {"type", "reading"}, {"title", "Bench Reading"}, {"durationSeconds", 3600}, {"parts", parts}};
}

Json fullReadingKey() {
  Json answers = Json::object();
  for (int n = 1; n <= 40; ++n) answers[std::to_string(n)] = "winds";
  return {{"formatVersion", 1}, {"answers", answers}};
}

double percentile(std::vector<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<size_t>(p * (samples.size() - 1) + 0.5)];
}

// One call as a front makes it: the JSON body in, the serialised answer out.
double roundTrip(tavrin::api::Dispatcher& dispatcher, const std::string& operation, const std::string& body,
                 benchmark::State& state) {
  auto start = Clock::now();
  tavrin::api::Response response = dispatcher.handle(tavrin::api::Request{operation, body, {}});
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (response.status != 200) state.SkipWithError((operation + ": " + response.body).c_str());
  return ms;
}

std::string answerBody(int i) {
  return Json({{"n", 1 + i % 40}, {"value", "answer " + std::to_string(i)}}).dump();
}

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

    state.counters["answer_p50_ms"] = percentile(answers, 0.50);
    state.counters["answer_p99_ms"] = percentile(answers, 0.99);
    state.counters["getRecord_p50_ms"] = percentile(reads, 0.50);
    state.counters["getRecord_p99_ms"] = percentile(reads, 0.99);
    state.counters["ratio_p50"] = percentile(answers, 0.50) / percentile(reads, 0.50);
    state.counters["ratio_p99"] = percentile(answers, 0.99) / percentile(reads, 0.99);
    state.counters["burst_p50_ms"] = percentile(burst, 0.50);
    state.counters["burst_p99_ms"] = percentile(burst, 0.99);
    state.counters["burst_max_queue"] = static_cast<double>(deepestQueue);
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(ExamAnswerAgainstGetRecord)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
