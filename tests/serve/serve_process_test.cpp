// tavrin-serve as its own process: what a signal does with connections open.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/killable_child.hpp"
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

}  // namespace
}  // namespace tavrin::testing
