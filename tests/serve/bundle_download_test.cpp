// A bundle downloaded over the loopback front, as a browser gets it, and sent
// back as a raw body.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "serve/loopback_server.hpp"
#include "tests/support/bundle_packages.hpp"
#include "tests/support/raw_connection.hpp"
#include "tests/support/raw_zip.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

constexpr const char* kToken = "bundle-token-0123456789abcdef";

class BundleDownload : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    server_ = std::make_unique<serve::LoopbackServer>(*dispatcher_, kToken);
    port_ = server_->bind(0).value();
    thread_ = std::thread([this] { server_->run(); });
    server_->waitUntilReady();
  }
  void TearDown() override {
    server_->stop();
    thread_.join();
  }
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_default_headers({{"Authorization", std::string("Bearer ") + kToken}});
    return c;
  }

  std::unique_ptr<serve::LoopbackServer> server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(BundleDownload, StreamsTheBundleWithItsNameAndTakesItBack) {
  // Large enough to go out in many pieces.
  std::string recording(3'000'000, '\0');
  for (std::size_t i = 0; i < recording.size(); ++i) recording[i] = static_cast<char>((i * 7919) >> 3);
  std::string ref = engine_->store().putAsset(recording, "audio/mpeg", "").value();
  Json saved = package("downloaded", {{"listening", objectiveSection(listeningPaper({ref}), 1)}});
  saved["book"] = "Lesebuch für Café";
  ASSERT_TRUE(value("saveToLibrary", {{"value", saved}}).is_null());

  auto download = client().Post("/api/exportBundle", R"({"id":"downloaded"})", "application/json");
  ASSERT_TRUE(download);
  ASSERT_EQ(download->status, 200) << download->body;
  EXPECT_EQ(download->get_header_value("Content-Type"), "application/zip");
  EXPECT_EQ(download->get_header_value("Cache-Control"), "no-store");
  // The name as it crosses the wire (httplib's client unescapes header values).
  RawConnection raw(port_);
  raw.send("POST /api/exportBundle HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
           "\r\nAuthorization: Bearer " + kToken + "\r\nContent-Length: 19\r\n\r\n{\"id\":\"downloaded\"}");
  std::string wire = raw.receive(std::chrono::seconds(60));
  EXPECT_NE(wire.find("\r\nContent-Disposition: attachment; filename=\"Lesebuch f_r Caf_-Test-2.borvan.zip\"; "
                      "filename*=UTF-8''Lesebuch%20f%C3%BCr%20Caf%C3%A9-Test-2.borvan.zip\r\n"),
            std::string::npos)
      << wire.substr(0, wire.find("\r\n\r\n"));
  // Written again, in a second that may differ: the same size, another time stamp.
  EXPECT_EQ(wire.substr(wire.find("\r\n\r\n") + 4).size(), download->body.size());

  auto back = client().Post("/api/readBundle", download->body, "application/octet-stream");
  ASSERT_TRUE(back);
  ASSERT_EQ(back->status, 200) << back->body;
  Json answer = Json::parse(back->body)["value"];
  EXPECT_EQ(answer["assets"][0]["size"], recording.size());
  ASSERT_TRUE(call("saveToLibraryWithAssets",
                   {{"value", answer["package"]}, {"assets", Json::array({answer["assets"][0]["ref"]})}})
                  .ok());
  EXPECT_EQ(callRaw("getAssetBlob", "", {{"ref", answer["assets"][0]["ref"]}}).body, recording);
}

}  // namespace
}  // namespace tavrin::testing
