// A full mock sat through the operations, the way the screens drive it: the
// coordinator's advance, then whatever the screen it names does, until the
// run is complete. Started again on the same folder it carries on from what
// was stored. The crash test kills it right after a chosen commit.
// Usage: tavrin_mock_child DATA_FOLDER CLOCK_FILE [KILL_AT]
//   KILL_AT   the process kills itself with SIGKILL as soon as the KILL_AT-th
//             transaction (of either database file) has committed
//   prints    "created <run id>" after it created the run, and
//             "complete <commits>" once the run is complete
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "api/dispatcher.hpp"
#include "core/common/json_reader.hpp"
#include "core/engine.hpp"
#include "tests/support/mock_package.hpp"

namespace {

using tavrin::Json;

// The exam clock's source, kept in a file beside the data folder so that time
// only moves forward across the restarts of one crash test.
class FileClock final : public tavrin::store::TimeSource {
 public:
  explicit FileClock(std::filesystem::path file) : file_(std::move(file)) {
    std::ifstream in(file_);
    if (!(in >> now_)) now_ = 1'700'000'000'000;
  }
  int64_t wallMilliseconds() override { return now_; }
  int64_t monotonicMilliseconds() override { return now_; }
  // Written before anything that depends on it is stored.
  void moveTo(int64_t time) {
    if (time <= now_) return;
    std::filesystem::path next = file_;
    next += ".next";
    std::ofstream(next) << time;
    std::filesystem::rename(next, file_);
    now_ = time;
  }
  void pass(int64_t ms) { moveTo(now_ + ms); }

 private:
  std::filesystem::path file_;
  int64_t now_ = 0;
};

tavrin::api::Dispatcher* dispatcher = nullptr;

Json call(const std::string& operation, const Json& arguments = Json::object()) {
  tavrin::api::Response response = dispatcher->handle({operation, arguments.dump(), {}});
  if (response.status != 200) {
    std::fprintf(stderr, "%s: %s\n", operation.c_str(), response.body.c_str());
    std::exit(1);
  }
  return tavrin::readJson(response.body).value()["value"];
}

// A change the page does not wait for: its queued write lands before the
// next step, so every run of the child commits in the same order.
void settled(const std::string& operation, const Json& arguments) {
  call(operation, arguments);
  call("flushWrites");
}

void sitTest(FileClock& clock) {
  Json session = call("exam.state")["state"]["session"];
  if (session["test"]["type"] == "listening") {
    settled("exam.answer", {{"n", 1}, {"value", "word1"}});
    clock.pass(60'000);
    call("exam.submit", {{"endedBy", "manual"}});
    return;
  }
  settled("exam.answer", {{"n", 2}, {"value", "word2"}});
  clock.moveTo(session["endsAt"].get<int64_t>() + 1000);
  call("exam.submit", {{"endedBy", "time"}});
}

// The essay is written and the time runs out; the coordinator submits it.
void sitWriting(FileClock& clock) {
  Json session = call("work.state")["state"]["session"];
  settled("work.update", {{"patch", {{"essays", {"The chart shows a rise.", "Both views have merit."}}}}});
  clock.moveTo(session["endsAt"].get<int64_t>() + 1000);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: tavrin_mock_child DATA_FOLDER CLOCK_FILE [KILL_AT]\n");
    return 2;
  }
  FileClock clock(argv[2]);
  auto faults = std::make_shared<tavrin::store::StorageFaults>();
  if (argc == 4) {
    int64_t killAt = std::atoll(argv[3]);
    faults->afterCommit = [killAt](int64_t committed) {
      if (committed == killAt) ::raise(SIGKILL);
    };
  }
  tavrin::Engine engine(argv[1], tavrin::EngineSettings{&clock, faults});
  tavrin::api::Dispatcher operations(engine);
  dispatcher = &operations;

  call("hydrateExamStore");
  call("hydrateWorkSession");
  if (call("getRecord", {{"key", "mock.run"}}).is_null()) {
    Json run = call("createMockRun",
                    {{"test", tavrin::testing::mockPackage()}, {"durations", tavrin::testing::fourRecordings()}});
    std::printf("created %s\n", run["id"].get<std::string>().c_str());
    std::fflush(stdout);
  }
  // Each section takes one advance to open and one to hand on; Writing's
  // last advance also completes the run.
  for (int step = 0; step < 12; ++step) {
    std::string path = call("advanceMockRun");
    if (path == "/history") {
      std::printf("complete %lld\n", static_cast<long long>(faults->commits.load()));
      std::fflush(stdout);
      return 0;
    }
    if (path == "/test") {
      sitTest(clock);
    } else if (path == "/writing") {
      sitWriting(clock);
    } else {
      std::fprintf(stderr, "advanceMockRun answered %s\n", path.c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "the run did not complete\n");
  return 1;
}
