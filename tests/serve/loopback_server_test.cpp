#include "serve/loopback_server.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <thread>

#include "core/common/json.hpp"
#include "files/file_table.hpp"

namespace tavrin::serve {
namespace {

constexpr const char* kToken = "test-token-0123456789abcdef";

// A stop that arrives before the server serves (a SIGTERM just after the
// address was printed) still ends it, whichever of the two comes first.
TEST(LoopbackServerStop, AStopBeforeServingStillEndsIt) {
  api::Dispatcher dispatcher;
  LoopbackServer early(dispatcher, kToken);
  ASSERT_TRUE(early.bind(0).ok());
  early.stop();
  early.run();  // returns at once
  for (int round = 0; round < 50; ++round) {
    LoopbackServer server(dispatcher, kToken);
    ASSERT_TRUE(server.bind(0).ok());
    std::thread serving([&] { server.run(); });
    server.stop();
    serving.join();
  }
}

class LoopbackServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto port = server_.bind(0);
    ASSERT_TRUE(port.ok());
    port_ = port.value();
    thread_ = std::thread([this] { server_.run(); });
    server_.waitUntilReady();
  }
  void TearDown() override {
    server_.stop();
    thread_.join();
  }

  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_default_headers({{"Authorization", std::string("Bearer ") + kToken}});
    return c;
  }

  httplib::Result call(const std::string& operation, const std::string& body) const {
    return client().Post(("/api/" + operation).c_str(), body, "application/json");
  }

  api::Dispatcher dispatcher_;
  LoopbackServer server_{dispatcher_, kToken};
  int port_ = 0;
  std::thread thread_;
};

TEST_F(LoopbackServerTest, PrintsAnAddressWithTheToken) {
  EXPECT_EQ(server_.address(), "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + kToken);
}

TEST_F(LoopbackServerTest, ServesPagesWithThePolicyAndTheIndexFallback) {
  for (auto [request, served] : {std::pair{"/history", "/history/index.html"},
                                 {"/writing", "/writing/index.html"},
                                 {"/nowhere/at/all", "/index.html"},
                                 {"/", "/index.html"}}) {
    auto response = client().Get(request);
    ASSERT_TRUE(response) << request;
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, files::serve(served)->bytes) << request;
    EXPECT_EQ(response->get_header_value("Content-Security-Policy"), files::contentSecurityPolicy());
  }
}

// Compression costs far more than it saves on a connection to the same
// machine: the script bundle took hundreds of milliseconds to compress.
TEST_F(LoopbackServerTest, SendsPagesAndAnswersUncompressedWhateverTheBrowserAccepts) {
  httplib::Client browser = client();
  browser.set_decompress(false);
  browser.set_default_headers(
      {{"Authorization", std::string("Bearer ") + kToken}, {"Accept-Encoding", "gzip, deflate, br"}});
  auto page = browser.Get("/");
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->has_header("Content-Encoding"));
  EXPECT_EQ(page->body, files::serve("/index.html")->bytes);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");

  std::string text(64 * 1024, 'a');
  auto answer = browser.Post("/api/parseJsonText", Json{{"text", Json(text).dump()}}.dump(), "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_FALSE(answer->has_header("Content-Encoding"));
  EXPECT_NE(answer->body.find(text), std::string::npos);
}

TEST_F(LoopbackServerTest, RefusesCallsWithoutTheTokenOrTheServedHost) {
  httplib::Client anonymous("127.0.0.1", port_);
  auto noToken = anonymous.Post("/api/parseJsonText", R"({"text":"{}"})", "application/json");
  ASSERT_TRUE(noToken);
  EXPECT_EQ(noToken->status, 401);
  EXPECT_EQ(Json::parse(noToken->body)["error"]["message"], "A valid token is required.");

  anonymous.set_default_headers({{"Authorization", "Bearer wrong-token-0123456789"}});
  EXPECT_EQ(anonymous.Post("/api/parseJsonText", R"({"text":"{}"})", "application/json")->status, 401);

  httplib::Client rebinding("127.0.0.1", port_);
  rebinding.set_default_headers(
      {{"Authorization", std::string("Bearer ") + kToken}, {"Host", "attacker.example:" + std::to_string(port_)}});
  auto wrongHost = rebinding.Post("/api/parseJsonText", R"({"text":"{}"})", "application/json");
  ASSERT_TRUE(wrongHost);
  EXPECT_EQ(wrongHost->status, 403);
  EXPECT_TRUE(Json::parse(wrongHost->body)["error"].is_object());

  auto get = client().Get("/api/parseJsonText");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 405);
}

TEST_F(LoopbackServerTest, AnswersMalformedCallsWithJsonErrors) {
  struct Case {
    const char* operation;
    const char* body;
    int status;
    const char* messageStart;
  } cases[] = {
      {"noSuchOperation", "{}", 404, "Unknown operation: noSuchOperation"},
      {"parseJsonText", "{not json", 400, "The request body is not valid JSON"},
      {"parseJsonText", "[1,2]", 400, "The request body must be a JSON object"},
      {"parseJsonText", "{}", 400, "Missing argument: text"},
  };
  for (const Case& c : cases) {
    auto response = call(c.operation, c.body);
    ASSERT_TRUE(response) << c.operation;
    EXPECT_EQ(response->status, c.status) << c.body;
    Json error = Json::parse(response->body)["error"];
    EXPECT_EQ(error["kind"], "Error");
    EXPECT_EQ(error["message"].get<std::string>().rfind(c.messageStart, 0), 0u) << error["message"];
  }
}

// The content format's table of cases answers the same over HTTP as in process.
TEST_F(LoopbackServerTest, ReplaysTheContentCases) {
  std::ifstream file(std::string(TAVRIN_TEST_DATA) + "/content/cases.json");
  if (!file) GTEST_SKIP() << "no content cases yet";
  Json cases = Json::parse(file);
  ASSERT_FALSE(cases.empty());
  for (const Json& c : cases) {
    // A string holds a raw body, to show how malformed requests are answered.
    std::string body = c["args"].is_string() ? c["args"].get<std::string>() : c["args"].dump();
    auto response = call(c["operation"].get<std::string>(), body);
    ASSERT_TRUE(response) << c["name"];
    Json answer = Json::parse(response->body);
    if (c["expect"].is_object() && c["expect"].contains("error") && c["expect"].size() == 1) {
      ASSERT_TRUE(answer.contains("error")) << c["name"] << ": " << response->body;
      EXPECT_EQ(answer["error"]["message"], c["expect"]["error"]) << c["name"];
    } else {
      ASSERT_EQ(response->status, 200) << c["name"] << ": " << response->body;
      EXPECT_EQ(answer["value"], c["expect"]) << c["name"];
    }
  }
}

}  // namespace
}  // namespace tavrin::serve
