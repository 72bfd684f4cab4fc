// Attacks any local process can make on a running server without the token,
// each bounded in count and time. After each one a page still answers and
// what was stored before is still read back.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/common/json.hpp"
#include "core/engine.hpp"
#include "files/file_table.hpp"
#include "serve/loopback_server.hpp"
#include "tests/support/raw_connection.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::serve {
namespace {

using namespace std::chrono_literals;
using testing::bodyOf;
using testing::RawConnection;
using testing::statusOf;

constexpr const char* kToken = "hostile-token-0123456789abcdef";
// Generous, for a machine busy compiling: before the limits these attacks
// held pages off for a minute, so the margin still tells them apart.
constexpr time_t kAnswerSeconds = 10;
const Json kKept = {{"answers", {"library card", "B"}}};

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

TEST_F(HostileTraffic, AFloodOfLongPollsAnswersBeyondTheCapAtOnce) {
  auto state = call("saveState", "{}");
  ASSERT_TRUE(state && state->status == 200);
  std::string unchanged = Json{{"after", Json::parse(state->body)["value"]}}.dump();

  constexpr int kFlood = 40;
  std::atomic<int> answered = 0;
  std::vector<std::thread> polls;
  for (int i = 0; i < kFlood; ++i)
    polls.emplace_back([&] {
      httplib::Client c("127.0.0.1", port_);
      c.set_read_timeout(60);
      c.set_default_headers({{"Authorization", std::string("Bearer ") + kToken}});
      if (auto answer = c.Post("/api/waitSaveState", unchanged, "application/json"); answer && answer->status == 200)
        ++answered;
    });
  // Without the cap none would answer before its 25 s had passed.
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (answered < kFlood - api::kMaxWaitingLongPolls && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_GE(answered, kFlood - api::kMaxWaitingLongPolls);
  expectStillServing();

  engine_.releaseWaiters();
  for (std::thread& poll : polls) poll.join();
  EXPECT_EQ(answered, kFlood);
}

TEST_F(HostileTraffic, EveryAnswerForbidsTypeSniffingAndFraming) {
  auto page = client().Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);

  auto stored = client().Post("/api/putAsset?id=page&type=text/html", "<script>alert(1)</script>", "text/html");
  ASSERT_TRUE(stored && stored->status == 200);
  auto media = call("getAssetBlob", R"({"ref":"asset:page"})");
  ASSERT_TRUE(media);
  EXPECT_EQ(media->get_header_value("Content-Type"), "application/octet-stream");
  EXPECT_EQ(media->get_header_value("X-Content-Type-Options"), "nosniff");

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

}  // namespace
}  // namespace tavrin::serve
