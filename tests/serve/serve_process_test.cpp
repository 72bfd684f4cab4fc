// tavrin-serve as its own process: what a signal does with connections open.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/child_processes.hpp"
#include "tests/support/killable_child.hpp"
#include "tests/support/pdf_builder.hpp"
#include "tests/support/raw_connection.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// The exit status once the process has ended, or nothing by the deadline.
std::optional<int> exitWithin(pid_t pid, std::chrono::seconds deadline) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(20ms);
  }
  return std::nullopt;
}

// Idle connections and ones sending their headers slowly held the exit off
// for a minute; it now takes well under the generous deadline here.
TEST(ServeProcess, TerminatesPromptlyWithIdleAndSlowConnectionsOpen) {
  for (int signal : {SIGTERM, SIGINT}) {
    TempFolder data;
    ::setenv("TAVRIN_SERVE_TOKEN", "process-token-0123456789abcdef", 1);
    KillableChild serve({TAVRIN_SERVE_EXECUTABLE, "--data", data.path().string(), "--port", "0"});
    ::unsetenv("TAVRIN_SERVE_TOKEN");
    std::string address;
    ASSERT_TRUE(serve.nextLine(address));
    EXPECT_NE(address.find("/?token=process-token-0123456789abcdef"), std::string::npos) << address;
    int port = std::stoi(address.substr(address.rfind(':') + 1));

    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < 40; ++i) {
      open.push_back(std::make_unique<RawConnection>(port));
      ASSERT_TRUE(open.back()->connected());
      if (i % 5 == 0) open.back()->send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nX-Slow: a");
    }
    // A page answers first, so every connection above has been taken in.
    RawConnection page(port);
    ASSERT_TRUE(page.send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n"));
    ASSERT_EQ(statusOf(page.receive(10s)), 200);

    ::kill(serve.pid(), signal);
    std::optional<int> status = exitWithin(serve.pid(), 15s);
    ASSERT_TRUE(status.has_value()) << "tavrin-serve still runs after signal " << signal;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  }
}

// A drawing bomb kept the engine busy for minutes, deaf to SIGTERM, and
// held its memory afterwards. Its reader process now holds the memory, and
// the signal ends both at once.
TEST(ServeProcess, TerminatesPromptlyWhileABombIsReadAndLeavesNoReaderBehind) {
  TempFolder data;
  const std::string token = "bomb-token-0123456789abcdef";
  ::setenv("TAVRIN_SERVE_TOKEN", token.c_str(), 1);
  KillableChild serve({TAVRIN_SERVE_EXECUTABLE, "--data", data.path().string(), "--port", "0"});
  ::unsetenv("TAVRIN_SERVE_TOKEN");
  std::string address;
  ASSERT_TRUE(serve.nextLine(address));
  int port = std::stoi(address.substr(address.rfind(':') + 1));

  std::thread upload([&] {
    httplib::Client client("127.0.0.1", port);
    client.set_default_headers({{"Authorization", "Bearer " + token}});
    client.set_read_timeout(120, 0);
    // Its answer never comes: the process ends first.
    client.Post("/api/extractSourceText?name=bomb.pdf", pdfDrawingBomb(), "application/pdf");
  });
  std::vector<pid_t> readers;
  auto end = std::chrono::steady_clock::now() + 60s;
  while (readers.empty() && std::chrono::steady_clock::now() < end) {
    readers = childrenRunning(serve.pid(), "tavrin-reader");
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(readers.size(), 1u);
  // Give the bomb's reader time to grow: the front's own memory stays small.
  auto grown = std::chrono::steady_clock::now() + 60s;
  while (statusBytes(readers[0], "VmRSS:") < 64 * 1'048'576 && std::chrono::steady_clock::now() < grown)
    std::this_thread::sleep_for(10ms);
  EXPECT_LT(statusBytes(serve.pid(), "VmHWM:"), 1024 * 1'048'576ULL);

  ::kill(serve.pid(), SIGTERM);
  std::optional<int> status = exitWithin(serve.pid(), 15s);
  ASSERT_TRUE(status.has_value()) << "tavrin-serve still runs while its reader reads a bomb";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  upload.join();
  auto gone = std::chrono::steady_clock::now() + 15s;
  while (processAlive(readers[0]) && std::chrono::steady_clock::now() < gone) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(processAlive(readers[0])) << "the reader outlived tavrin-serve";
}

// Any process of the same user can read /proc/PID/environ, which shows the
// environment the process started with, not the one it has now.
TEST(ServeProcess, TheTokenIsGoneFromTheEnvironmentItStartedWith) {
  TempFolder data;
  const std::string token = "environ-token-0123456789abcdef";
  ::setenv("TAVRIN_SERVE_TOKEN", token.c_str(), 1);
  KillableChild serve({TAVRIN_SERVE_EXECUTABLE, "--data", data.path().string(), "--port", "0"});
  ::unsetenv("TAVRIN_SERVE_TOKEN");
  std::string address;
  ASSERT_TRUE(serve.nextLine(address));
  EXPECT_NE(address.find("/?token=" + token), std::string::npos) << address;
  std::ifstream environ("/proc/" + std::to_string(serve.pid()) + "/environ", std::ios::binary);
  std::string block((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(block.empty());
  EXPECT_EQ(block.find(token), std::string::npos);
  ::kill(serve.pid(), SIGTERM);
  serve.wait();
}

// A tavrin-serve of its own on a fresh folder, stopped when the test ends.
class ServeRun {
 public:
  explicit ServeRun(std::vector<std::string> flags) {
    std::vector<std::string> arguments = {TAVRIN_SERVE_EXECUTABLE, "--data", data_.path().string(), "--port", "0"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    ::setenv("TAVRIN_SERVE_TOKEN", kToken, 1);
    serve_ = std::make_unique<KillableChild>(arguments);
    ::unsetenv("TAVRIN_SERVE_TOKEN");
    std::string address;
    if (serve_->nextLine(address)) port_ = std::stoi(address.substr(address.rfind(':') + 1));
  }
  ~ServeRun() {
    ::kill(serve_->pid(), SIGTERM);
    serve_->wait();
  }

  bool started() const { return port_ > 0; }
  // The status and the parsed body of one engine call.
  std::pair<int, Json> call(const std::string& operation, const Json& arguments = Json::object()) {
    httplib::Client client("127.0.0.1", port_);
    client.set_default_headers({{"Authorization", std::string("Bearer ") + kToken}});
    client.set_read_timeout(30, 0);
    auto response = client.Post(("/api/" + operation).c_str(), arguments.dump(), "application/json");
    if (!response) return {0, nullptr};
    return {response->status, Json::parse(response->body)};
  }

 private:
  static constexpr const char* kToken = "clock-token-0123456789abcdef";
  TempFolder data_;
  std::unique_ptr<KillableChild> serve_;
  int port_ = 0;
};

TEST(ServeProcess, TheTestClockMovesOnlyWhenAskedFor) {
  ServeRun clocked({"--test-clock"});
  ASSERT_TRUE(clocked.started());
  auto [nowStatus, now] = clocked.call("clockNow");
  ASSERT_EQ(nowStatus, 200) << now;
  constexpr int64_t kFiveMinutes = 300'000;
  auto [movedStatus, moved] = clocked.call("test.advanceClock", {{"ms", kFiveMinutes}});
  ASSERT_EQ(movedStatus, 200) << moved;
  EXPECT_GE(moved["value"].get<int64_t>(), now["value"].get<int64_t>() + kFiveMinutes);
  // The exam clock stays moved: a later reading is no earlier.
  EXPECT_GE(clocked.call("clockNow").second["value"].get<int64_t>(), moved["value"].get<int64_t>());
  EXPECT_EQ(clocked.call("test.advanceClock", {{"ms", -1}}).first, 400);

  ServeRun plain({});
  ASSERT_TRUE(plain.started());
  auto [status, refused] = plain.call("test.advanceClock", {{"ms", kFiveMinutes}});
  EXPECT_EQ(status, 404);
  EXPECT_EQ(refused["error"]["message"], "Unknown operation: test.advanceClock");
}

}  // namespace
}  // namespace tavrin::testing
