// A drawing bomb (a PDF of a few kilobytes that draws a word 10^12 times)
// read while the exam goes on: exam.answer's latency while the bomb's
// reader works, against the same answers with no document being read, in
// the same run; the peak memory of the engine's process and of the reader;
// and the time from SIGTERM to the end of a real tavrin-serve reading one.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "api/dispatcher.hpp"
#include "bench/bench_papers.hpp"
#include "bench/bench_support.hpp"
#include "core/engine.hpp"
#include "tests/support/child_processes.hpp"
#include "tests/support/pdf_builder.hpp"

// Two benchmarks share the helpers here. The first runs the engine in this process: it times a
// quiet batch of answers, hands the bomb to the dispatcher on a second thread, waits until a
// tavrin-reader child shows up, times a second batch and then stops the reader. The second spawns
// the server as a child, learns its port from its first output line, posts the bomb over a raw
// socket and signals the server once a reader runs. Both read peak memory while the processes
// still live.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using tavrin::Json;
using tavrin::bench::Clock;
using tavrin::bench::millisecondsSince;

constexpr double kMegabyte = 1'048'576;

// Polls every 2 ms until the condition holds or the time is up. The condition may have side
// effects: callers fill a list of process ids in it and use the list afterwards.
template <typename Condition>
bool becomes(Condition condition, std::chrono::seconds within = 60s) {
  auto end = Clock::now() + within;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(2ms);
  }
  // One last look, for a condition that came true during the final sleep.
  return condition();
}

// `from` carries the numbering on from batch to batch, so values differ between them: i = 300
// answers question 1 + 300 % 40 = 21 with "answer 300". The question number stays within 1 to 40.
std::vector<double> answers(tavrin::api::Dispatcher& dispatcher, int count, int from, benchmark::State& state) {
  std::vector<double> times;
  for (int i = from; i < from + count; ++i) {
    std::string body = Json({{"n", 1 + i % 40}, {"value", "answer " + std::to_string(i)}}).dump();
    times.push_back(tavrin::bench::timedCall(dispatcher, tavrin::api::Request{"exam.answer", body, {}}, state));
  }
  return times;
}

void ExamAnswerWhileABombIsRead(benchmark::State& state) {
  constexpr int kAnswers = 300;
  for (auto _ : state) {
    std::filesystem::path folder = tavrin::bench::freshFolder("bomb");
    tavrin::EngineSettings settings;
    // Ten minutes, so that the reader is still at work when the second batch ends and is stopped
    // below, not by its time limit.
    settings.documentReaders.time = 600s;
    tavrin::Engine engine(folder, settings);
    tavrin::api::Dispatcher dispatcher(engine);
    tavrin::bench::timedCall(
        dispatcher,
        tavrin::api::Request{
            "exam.start",
            Json({{"paper", tavrin::bench::fullReadingPaper()}, {"key", tavrin::bench::fullReadingKey()}}).dump(),
            {}},
        state);
    std::vector<double> quiet = answers(dispatcher, kAnswers, 0, state);
    // The call returns only once the read has ended, so it needs a thread of its own while this
    // one goes on answering.
    auto bomb = std::async(std::launch::async, [&] {
      return dispatcher.handle(
          tavrin::api::Request{"extractSourceText", tavrin::testing::pdfDrawingBomb(), {{"name", "bomb.pdf"}}});
    });
    std::vector<pid_t> reader;
    if (!becomes([&] { return !(reader = tavrin::testing::childrenRunning(::getpid(), "tavrin-reader")).empty(); })) {
      state.SkipWithError("the bomb's reader never started");
      return;
    }
    std::vector<double> beside = answers(dispatcher, kAnswers, kAnswers, state);
    // Asked after the last answer: had the reader ended earlier, part of the batch would have been
    // timed with nothing beside it.
    bool stillReading = engine.documentReaders().running() == 1;
    double readerMB = tavrin::testing::statusBytes(reader[0], "VmHWM:") / kMegabyte;
    auto stopped = Clock::now();
    // Stopping comes before the wait, which would otherwise last until the bomb is read or its
    // time limit ends it. stop_ms covers both steps.
    engine.stopDocumentReaders();
    bomb.wait();
    double stopMs = millisecondsSince(stopped);
    (void)engine.store().flushWrites();
    tavrin::bench::reportAgainst(state, {"answer_beside_bomb", beside}, {"answer_quiet", quiet});
    state.counters["answer_beside_bomb_max_ms"] = *std::max_element(beside.begin(), beside.end());
    state.counters["bomb_still_read_after"] = stillReading ? 1 : 0;
    state.counters["stop_ms"] = stopMs;
    state.counters["engine_peak_MB"] = tavrin::testing::statusBytes(::getpid(), "VmHWM:") / kMegabyte;
    state.counters["reader_peak_MB"] = readerMB;
    // The limit of 100 ms is on the 99th percentile, so a few of the 300 answers may be slower;
    // the slowest is reported on its own.
    state.counters["goals_met"] = tavrin::bench::percentile(beside, 0.99) < 100 && stillReading ? 1 : 0;
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(ExamAnswerWhileABombIsRead)->Iterations(1)->Unit(benchmark::kMillisecond);

// Sends one raw HTTP request and leaves the connection open.
int sendRequest(int port, const std::string& request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  // send may take only part of the request, so the loop goes on from what was sent. MSG_NOSIGNAL
  // turns a closed connection into an error instead of a SIGPIPE that would end the benchmark.
  for (std::size_t sent = 0; sent < request.size();) {
    ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  return fd;
}

void SigtermWhileABombIsRead(benchmark::State& state) {
  for (auto _ : state) {
    std::filesystem::path folder = tavrin::bench::freshFolder("bomb-serve");
    const std::string token = "bench-token-0123456789abcdef";
    ::setenv("TAVRIN_SERVE_TOKEN", token.c_str(), 1);
    int out[2];
    if (::pipe(out) != 0) return state.SkipWithError("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string program = TAVRIN_SERVE, data = folder.string();
    // Port 0 leaves the choice of a free port to the system. The strings above own the characters
    // these pointers use, so they must outlive the spawn.
    char* argv[] = {
        program.data(), const_cast<char*>("--data"), data.data(), const_cast<char*>("--port"), const_cast<char*>("0"),
        nullptr};
    pid_t serve = 0;
    // The child gets the token through environ, so it is set before this call and removed from the
    // benchmark's own environment after it.
    posix_spawn(&serve, argv[0], &actions, nullptr, argv, environ);
    ::unsetenv("TAVRIN_SERVE_TOKEN");
    ::close(out[1]);
    FILE* lines = ::fdopen(out[0], "r");
    char line[512] = {};
    // This process has closed its write end of the pipe, so a server that exits without printing
    // gives end of file here, not an endless wait.
    if (std::fgets(line, sizeof line, lines) == nullptr) return state.SkipWithError("tavrin-serve did not start");
    std::string address = line;
    // The port follows the last colon; stoi stops at the line's end, so a line ending in ":8123"
    // gives 8123.
    int port = std::stoi(address.substr(address.rfind(':') + 1));
    std::string bomb = tavrin::testing::pdfDrawingBomb();
    // The reply is not read and the socket stays open, so the request is still under way when the
    // signal arrives.
    int connection = sendRequest(
        port, "POST /api/extractSourceText?name=bomb.pdf HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                  "\r\nAuthorization: Bearer " + token + "\r\nContent-Type: application/pdf\r\nContent-Length: " +
                  std::to_string(bomb.size()) + "\r\n\r\n" + bomb);
    std::vector<pid_t> readers;
    becomes([&] { return !(readers = tavrin::testing::childrenRunning(serve, "tavrin-reader")).empty(); });
    if (readers.empty()) return state.SkipWithError("the bomb's reader never started");
    // Let the bomb grow for a second, as it would while a user waits.
    std::this_thread::sleep_for(1s);
    double readerMB = tavrin::testing::statusBytes(readers[0], "VmHWM:") / kMegabyte;
    double serveMB = tavrin::testing::statusBytes(serve, "VmHWM:") / kMegabyte;
    auto signalled = Clock::now();
    ::kill(serve, SIGTERM);
    int status = 0;
    ::waitpid(serve, &status, 0);
    double exitMs = millisecondsSince(signalled);
    // The reader is the server's child, not this process's, so waitpid can't be used on it; its
    // end is polled for, outside the measured exit time.
    becomes([&] { return !tavrin::testing::processAlive(readers[0]); }, 10s);
    bool readerGone = !tavrin::testing::processAlive(readers[0]);
    ::close(connection);
    std::fclose(lines);
    state.counters["sigterm_to_exit_ms"] = exitMs;
    state.counters["serve_peak_MB"] = serveMB;
    state.counters["reader_MB_after_1s"] = readerMB;
    state.counters["reader_gone"] = readerGone ? 1 : 0;
    // WIFEXITED holds only for a server that exited by itself; one killed outright by the signal
    // misses the goal, however fast it went.
    state.counters["goals_met"] = exitMs < 2000 && readerGone && WIFEXITED(status) ? 1 : 0;
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(SigtermWhileABombIsRead)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
