// Attacks any local process can make on a running server without the token,
// each bounded in count and time. After each one a page still answers and
// what was stored before is still read back.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/common/json.hpp"
#include "core/engine.hpp"
#include "files/file_table.hpp"
#include "serve/header_scan.hpp"
#include "serve/loopback_server.hpp"
#include "tests/support/exam_papers.hpp"
#include "tests/support/raw_connection.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::serve {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::bodyOf;
using testing::RawConnection;
using testing::statusOf;

constexpr const char* kToken = "hostile-token-0123456789abcdef";
// Generous, for a machine busy compiling: before the limits these attacks
// held pages off for a minute, so the margin still tells them apart.
constexpr time_t kAnswerSeconds = 10;
const Json kKept = {{"answers", {"library card", "B"}}};

// AddressSanitizer keeps freed memory resident for a while to catch its
// reuse, so under it the resident size says nothing of what the server holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeCounts = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentSizeCounts = false;
#else
constexpr bool kResidentSizeCounts = true;
#endif
#else
constexpr bool kResidentSizeCounts = true;
#endif

// This process's resident memory, from the kernel's own count.
std::size_t residentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

class HostileTraffic : public ::testing::Test {
 protected:
  void SetUp() override {
    auto port = server_.bind(0);
    ASSERT_TRUE(port.ok());
    port_ = port.value();
    thread_ = std::thread([this] { server_.run(); });
    server_.waitUntilReady();
    auto stored = call("putRecord", Json{{"key", "kept"}, {"value", kKept}}.dump());
    ASSERT_TRUE(stored && stored->status == 200);
  }
  void TearDown() override {
    engine_.releaseWaiters();
    server_.stop();
    thread_.join();
  }

  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(kAnswerSeconds);
    c.set_read_timeout(kAnswerSeconds);
    c.set_default_headers({{"Authorization", std::string("Bearer ") + kToken}});
    return c;
  }
  httplib::Result call(const std::string& operation, const std::string& body) const {
    return client().Post(("/api/" + operation).c_str(), body, "application/json");
  }
  std::string requestHead(const std::string& line, const std::string& headers = "") const {
    return line + "\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\nAuthorization: Bearer " + kToken + "\r\n" +
           headers + "\r\n";
  }

  // A page load answers, and the record stored before the attack reads back.
  void expectStillServing() const {
    auto page = client().Get("/");
    ASSERT_TRUE(page) << httplib::to_string(page.error());
    EXPECT_EQ(page->status, 200);
    auto kept = call("getRecord", R"({"key":"kept"})");
    ASSERT_TRUE(kept) << httplib::to_string(kept.error());
    EXPECT_EQ(Json::parse(kept->body)["value"], kKept);
  }

  static void expectRefusal(const std::string& answer, int status, const std::string& message) {
    EXPECT_EQ(statusOf(answer), status) << answer.substr(0, 200);
    EXPECT_NE(answer.find("X-Content-Type-Options: nosniff"), std::string::npos);
    Json error = Json::parse(bodyOf(answer), nullptr, false);
    ASSERT_TRUE(error.is_object()) << bodyOf(answer).substr(0, 200);
    EXPECT_EQ(error["error"]["kind"], "Error");
    EXPECT_EQ(error["error"]["message"], message);
  }

  testing::TempFolder folder_;
  Engine engine_{folder_.path()};
  api::Dispatcher dispatcher_{engine_};
  LoopbackServer server_{dispatcher_, kToken};
  int port_ = 0;
  std::thread thread_;
};

TEST_F(HostileTraffic, ManyRangesInOneRequestAreRefusedBeforeAnythingIsBuilt) {
  const std::string media = files::serve("/demo/part2.m4a") ? "/demo/part2.m4a" : "/";
  std::string ranges = "bytes=0-";
  for (int i = 0; i < 2000; ++i) ranges += ",0-";
  for (const std::string& path : {media, std::string("/api/getRecord")}) {
    RawConnection attacker(port_);
    ASSERT_TRUE(attacker.send(requestHead((path == media ? "GET " : "POST ") + path + " HTTP/1.1",
                                          "Range: " + ranges + "\r\nContent-Length: 2\r\n") +
                              (path == media ? "" : "{}")));
    std::string answer = attacker.receive(std::chrono::seconds(kAnswerSeconds));
    expectRefusal(answer, 416, "Only one byte range may be asked for at a time.");
    EXPECT_LT(answer.size(), 1024u) << path;
  }

  // Playback's own single range still answers with that range.
  auto part = client().Get(media.c_str(), {{"Range", "bytes=0-9"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->body, files::serve(media)->bytes.substr(0, 10));
  expectStillServing();
}

TEST_F(HostileTraffic, ConnectionsSendingHeadersSlowlyDoNotHoldOffPages) {
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 8; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port_));
    ASSERT_TRUE(slow.back()->send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\nX-Slow: "));
  }
  // Each keeps trickling a byte of its header while the page is asked for.
  std::atomic<bool> done = false;
  std::thread trickle([&] {
    while (!done) {
      for (auto& connection : slow) connection->send("a");
      std::this_thread::sleep_for(200ms);
    }
  });
  expectStillServing();
  done = true;
  trickle.join();
}

TEST_F(HostileTraffic, IdleConnectionsDoNotHoldOffPages) {
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 100; ++i) {
    idle.push_back(std::make_unique<RawConnection>(port_));
    ASSERT_TRUE(idle.back()->connected()) << i;
  }
  expectStillServing();
}

// The declared length alone refuses a body: the attacker never sends it.
TEST_F(HostileTraffic, OversizedBodiesAreRefusedFromTheirDeclaredLength) {
  struct Case {
    const char* line;
    std::size_t declared;
    const char* message;
  } cases[] = {
      {"POST /api/putRecord HTTP/1.1", 40 * 1'048'576, "The request body of putRecord is larger than 8 MB."},
      {"POST /api/noSuchOperation HTTP/1.1", 9 * 1'048'576, "The request body of noSuchOperation is larger than 8 MB."},
      {"POST /api/stageAsset?ref=asset:a&type=audio/mpeg HTTP/1.1", 301 * 1'048'576,
       "The request body of stageAsset is larger than 300 MB."},
      {"POST /api/putAsset?type=audio/mpeg HTTP/1.1", std::size_t(5) << 30,
       "The request body of putAsset is larger than 300 MB."},
  };
  for (const Case& c : cases) {
    RawConnection attacker(port_);
    ASSERT_TRUE(attacker.send(requestHead(c.line, "Content-Type: application/octet-stream\r\nContent-Length: " +
                                                      std::to_string(c.declared) + "\r\n") +
                              std::string(1024, '{')));
    expectRefusal(attacker.receive(std::chrono::seconds(kAnswerSeconds)), 413, c.message);
  }
  expectStillServing();
}

// A client that asks before sending is refused without being told to go on.
TEST_F(HostileTraffic, AnAnnouncedOversizedBodyIsRefusedBeforeTheGoAhead) {
  RawConnection asking(port_);
  ASSERT_TRUE(asking.send(requestHead("POST /api/putRecord HTTP/1.1", "Expect: 100-continue\r\nContent-Length: " +
                                                                          std::to_string(40 * 1'048'576) + "\r\n")));
  expectRefusal(asking.receive(std::chrono::seconds(kAnswerSeconds)), 413,
                "The request body of putRecord is larger than 8 MB.");
  expectStillServing();
}

// A body sent in chunks declares no length: reading stops at the limit.
TEST_F(HostileTraffic, AChunkedBodyIsCutOffAtTheLimit) {
  RawConnection attacker(port_);
  ASSERT_TRUE(attacker.send(requestHead("POST /api/putRecord HTTP/1.1", "Transfer-Encoding: chunked\r\n")));
  const std::string chunk = "100000\r\n" + std::string(0x100000, ' ') + "\r\n";
  int sent = 0;
  // The server stops reading after 8 MB; at most 64 MB are offered.
  while (sent < 64 && attacker.send(chunk)) ++sent;
  EXPECT_LT(sent, 64) << "the server read on far past the limit";
  expectRefusal(attacker.receive(std::chrono::seconds(kAnswerSeconds)), 413,
                "The request body of putRecord is larger than 8 MB.");
  expectStillServing();
}

TEST_F(HostileTraffic, EveryAnswerForbidsTypeSniffingAndFraming) {
  auto page = client().Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);

  auto markup = client().Post("/api/putAsset?id=page&type=text/html", "<script>alert(1)</script>", "text/html");
  ASSERT_TRUE(markup);
  EXPECT_EQ(markup->status, 400);
  auto stored = client().Post("/api/putAsset?id=plain&type=text/plain", "alert(1)", "text/plain");
  ASSERT_TRUE(stored && stored->status == 200);
  auto media = call("getAssetBlob", R"({"ref":"asset:plain"})");
  ASSERT_TRUE(media);
  EXPECT_EQ(media->get_header_value("Content-Type"), "application/octet-stream");
  EXPECT_EQ(media->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(media->get_header_value("Content-Security-Policy"), "sandbox; default-src 'none'");

  httplib::Client anonymous("127.0.0.1", port_);
  auto refused = anonymous.Post("/api/getRecord", "{}", "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
  EXPECT_EQ(refused->get_header_value("X-Content-Type-Options"), "nosniff");

  // A body sent anywhere but to an engine operation is refused unread.
  auto posted = client().Post("/index.html", std::string(1024, 'x'), "text/plain");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 405);
}

// Each line of a request's head may be up to 8 KB and the whole head up to
// 64 KB; one byte more is refused with 431 and the connection closed.
TEST_F(HostileTraffic, HeadsAreReadWithinTheirLimits) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  auto requestLine = [](std::size_t length) {
    const std::string frame = "GET / HTTP/1.1";
    return "GET /" + std::string(length - frame.size(), 'p') + " HTTP/1.1\r\n";
  };
  auto headerLine = [](std::size_t length, char name) {
    return std::string("X-") + name + ": " + std::string(length - 5, 'h') + "\r\n";
  };
  auto headers = [&](int count, std::size_t length) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += headerLine(length, static_cast<char>('a' + i));
    return lines;
  };
  struct Case {
    const char* name;
    std::string head;
    int status;
  } cases[] = {
      {"request line at the limit", requestLine(kLineLimit) + host + "\r\n", 200},
      {"request line past the limit", requestLine(kLineLimit + 1) + host + "\r\n", 431},
      {"header line at the limit", "GET / HTTP/1.1\r\n" + host + headerLine(kLineLimit, 'a') + "\r\n", 200},
      {"header line past the limit", "GET / HTTP/1.1\r\n" + host + headerLine(kLineLimit + 1, 'a') + "\r\n", 431},
      {"a head of 56 KB", "GET / HTTP/1.1\r\n" + host + headers(7, kLineLimit) + "\r\n", 200},
      {"a head of over 64 KB", "GET / HTTP/1.1\r\n" + host + headers(8, kLineLimit) + "\r\n", 431},
  };
  for (const Case& c : cases) {
    RawConnection client(port_);
    ASSERT_TRUE(client.send(c.head)) << c.name;
    std::string answer = client.receive(std::chrono::seconds(kAnswerSeconds));
    EXPECT_EQ(statusOf(answer), c.status) << c.name << ": " << answer.substr(0, 200);
    if (c.status == 431)
      expectRefusal(answer, 431, "The request's head is larger than 64 KB, or one of its lines larger than 8 KB.");
  }
  expectStillServing();
}

// A flood any local process can make without the token: a thousand
// connections sending their heads a byte at a time, three hundred that send
// nothing, one endless request line and one endless header line. Pages and
// an exam's answers go on being answered throughout, and the server keeps
// no more than a bounded amount of memory for the flood.
TEST_F(HostileTraffic, AFloodOfConnectionsWithoutTheTokenHoldsOffNeitherPagesNorAnswers) {
  auto started = call("exam.start", Json{{"paper", testing::readingPaper()}, {"key", testing::readingKey()}}.dump());
  ASSERT_TRUE(started && started->status == 200) << (started ? started->body : httplib::to_string(started.error()));
  expectStillServing();
  const std::size_t memoryBefore = residentBytes();

  // Probes run from before the flood begins until it has fully played out.
  std::atomic<bool> flooding = true;
  std::mutex timesMutex;
  std::vector<double> pageTimes, answerTimes;
  std::atomic<int> failures = 0;
  std::atomic<std::size_t> memoryPeak = memoryBefore;
  std::thread probe([&] {
    for (int round = 0; flooding; ++round) {
      auto start = Clock::now();
      auto page = client().Get("/");
      double pageMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      start = Clock::now();
      auto answered =
          call("exam.answer", Json{{"n", 1 + round % 2}, {"value", "dance " + std::to_string(round)}}.dump());
      double answerMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (!page || page->status != 200 || !answered || answered->status != 200) ++failures;
      {
        std::lock_guard lock(timesMutex);
        pageTimes.push_back(pageMs);
        answerTimes.push_back(answerMs);
      }
      std::size_t now = residentBytes();
      std::size_t peak = memoryPeak;
      while (now > peak && !memoryPeak.compare_exchange_weak(peak, now)) {
      }
      std::this_thread::sleep_for(20ms);
    }
  });

  const std::string slowHead = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\nX-Slow: ";
  std::vector<std::unique_ptr<RawConnection>> slow, idle;
  for (int i = 0; i < 1000; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port_));
    slow.back()->send(slowHead);
  }
  for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<RawConnection>(port_));

  // Sends until the server refuses and closes, up to far more than the limits.
  auto endless = [&](std::string start, char filler, std::string& answer, std::size_t& sent) {
    RawConnection attacker(port_);
    std::string piece(16 * 1024, filler);
    sent = start.size();
    if (!attacker.send(start)) return;
    while (sent < (std::size_t(256) << 20) && attacker.send(piece)) sent += piece.size();
    answer = attacker.receive(std::chrono::seconds(kAnswerSeconds));
  };
  std::string lineAnswer, headerAnswer;
  std::size_t lineSent = 0, headerSent = 0;
  std::thread endlessLine([&] { endless("GET /", 'l', lineAnswer, lineSent); });
  std::thread endlessHeader([&] { endless("GET / HTTP/1.1\r\nX-Endless: ", 'h', headerAnswer, headerSent); });

  // The slow connections trickle a byte each every second, for several
  // rounds: long enough for the server to have dropped or timed out each.
  for (int round = 0; round < 7; ++round) {
    auto next = Clock::now() + 1s;
    for (auto& connection : slow) connection->send("a");
    std::this_thread::sleep_until(next);
  }
  endlessLine.join();
  endlessHeader.join();
  flooding = false;
  probe.join();

  const std::string refused = "The request's head is larger than 64 KB, or one of its lines larger than 8 KB.";
  expectRefusal(lineAnswer, 431, refused);
  expectRefusal(headerAnswer, 431, refused);
  // What was sent beyond the limit went no further than the sockets' buffers.
  EXPECT_LT(lineSent, std::size_t(64) << 20);
  EXPECT_LT(headerSent, std::size_t(64) << 20);
  EXPECT_EQ(failures, 0);
  ASSERT_FALSE(pageTimes.empty());
  double slowestPage = *std::max_element(pageTimes.begin(), pageTimes.end());
  double slowestAnswer = *std::max_element(answerTimes.begin(), answerTimes.end());
  std::size_t grown = memoryPeak > memoryBefore ? memoryPeak - memoryBefore : 0;
  RecordProperty("probes", static_cast<int>(pageTimes.size()));
  RecordProperty("slowest_page_ms", std::to_string(slowestPage));
  RecordProperty("slowest_answer_ms", std::to_string(slowestAnswer));
  RecordProperty("memory_grown_mb", std::to_string(grown / 1048576.0));
  std::cout << "flood: " << pageTimes.size() << " probes, slowest page " << slowestPage << " ms, slowest exam.answer "
            << slowestAnswer << " ms, memory grown " << grown / 1048576.0 << " MB\n";
  if (kResidentSizeCounts) EXPECT_LT(grown, std::size_t(64) << 20);
  expectStillServing();
}

}  // namespace
}  // namespace tavrin::serve
