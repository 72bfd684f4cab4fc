// The keystroke path of a Listening or Reading test as a browser takes it:
// one exam.answer over the loopback front, a connection of its own as every
// call of the page opens, against a bare round trip through the same server
// in the same run (`clockNow`, which passes the token check and the worker
// that runs calls and answers a number without touching any store). An
// answer must cost about what any call costs; the same answer in process is
// reported beside them.
// The data folder is $TAVRIN_BENCH_DIR, else a fresh folder under /var/tmp.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "api/dispatcher.hpp"
#include "bench/bench_papers.hpp"
#include "bench/bench_support.hpp"
#include "core/engine.hpp"
#include "serve/loopback_server.hpp"
#include "tests/support/raw_connection.hpp"

namespace {

using tavrin::Json;
using tavrin::bench::Clock;
using tavrin::bench::freshFolder;
using tavrin::bench::millisecondsSince;

constexpr const char* kToken = "bench-token-0123456789abcdef";

// One call as the page makes it, timed from connecting to the server's close.
double timedPost(int port, const std::string& operation, const std::string& body, int expectedStatus,
                 benchmark::State& state) {
  auto start = Clock::now();
  tavrin::testing::RawConnection connection(port);
  connection.send("POST /api/" + operation + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                  "\r\nAuthorization: Bearer " + kToken + "\r\nContent-Type: application/json\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body);
  std::string answer = connection.receive(std::chrono::seconds(10));
  double ms = millisecondsSince(start);
  if (tavrin::testing::statusOf(answer) != expectedStatus)
    state.SkipWithError((operation + ": " + answer.substr(0, 200)).c_str());
  return ms;
}

std::string answerBody(int i) { return Json({{"n", 1 + i % 40}, {"value", "answer " + std::to_string(i)}}).dump(); }

void ExamAnswerOverHttpAgainstABareRoundTrip(benchmark::State& state) {
  constexpr int kCalls = 2000;
  for (auto _ : state) {
    std::filesystem::path folder = freshFolder("serve");
    {
      tavrin::Engine engine(folder);
      tavrin::api::Dispatcher dispatcher(engine);
      tavrin::serve::LoopbackServer server(dispatcher, kToken);
      int port = server.bind(0).value();
      std::thread serving([&] { server.run(); });
      server.waitUntilReady();
      Json start = {{"paper", tavrin::bench::fullReadingPaper()}, {"key", tavrin::bench::fullReadingKey()}};
      timedPost(port, "exam.start", start.dump(), 200, state);

      // Answers and bare calls alternate, so both meet the same disk and the
      // same machine load; the queue is drained, untimed, after each answer
      // so that no answer waits behind the writes of those before it.
      std::vector<double> answers, bare, inProcess;
      for (int i = 0; i < kCalls; ++i) {
        answers.push_back(timedPost(port, "exam.answer", answerBody(i), 200, state));
        (void)engine.store().flushWrites();
        bare.push_back(timedPost(port, "clockNow", "{}", 200, state));
        inProcess.push_back(tavrin::bench::timedCall(
            dispatcher, tavrin::api::Request{"exam.answer", answerBody(kCalls + i), {}}, state));
        (void)engine.store().flushWrites();
      }
      tavrin::bench::reportAgainst(state, {"answer_http", answers}, {"bare_http", bare});
      tavrin::bench::reportPercentiles(state, "answer_in_process", inProcess);

      server.stop();
      serving.join();
    }
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(ExamAnswerOverHttpAgainstABareRoundTrip)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
