// A streamed answer over the loopback front: an operation of this test's own
// answers a stream that sends a piece each time the test says so.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "api/dispatcher.hpp"
#include "serve/loopback_server.hpp"
#include "tests/support/raw_connection.hpp"

namespace tavrin::serve {
namespace {

using namespace std::chrono_literals;
using testing::RawConnection;
using testing::statusOf;

constexpr const char* kToken = "stream-token-0123456789abcdef";
constexpr auto kPatience = 10s;

// Sends the pieces it is given, one by one, until it is told to end or is hung up.
class PacedStream final : public api::LiveStream {
 public:
  // Blocks its caller until the stream ends, is hung up or a send fails. Apart from send itself,
  // each wait is on changed_, so every method that alters a flag or the queue must notify it.
  void run(const Send& send) override {
    std::unique_lock lock(mutex_);
    running_ = true;
    changed_.notify_all();
    for (;;) {
      changed_.wait(lock, [&] { return hungUp_ || ended_ || !pieces_.empty(); });
      // A hang-up drops whatever is still queued, while end() lets the queue drain first: after
      // two give() calls and an end(), both pieces go out before the loop breaks.
      if (hungUp_ || (ended_ && pieces_.empty())) break;
      std::string piece = std::move(pieces_.front());
      pieces_.pop_front();
      // The mutex is released while sending, so a slow client cannot block give(), hangUp() or the
      // waiting test. The piece was moved out of the queue beforehand, so nothing shared is
      // touched unlocked.
      lock.unlock();
      bool sent = send(piece);
      lock.lock();
      if (!sent) break;
    }
    returned_ = true;
    changed_.notify_all();
  }
  // Only sets the flag and wakes run(); it does not wait for run() to return. The flag is never
  // cleared, so a run() that starts later leaves without sending.
  void hangUp() override {
    std::lock_guard lock(mutex_);
    hungUp_ = true;
    changed_.notify_all();
  }

  void give(std::string piece) {
    std::lock_guard lock(mutex_);
    pieces_.push_back(std::move(piece));
    changed_.notify_all();
  }
  void end() {
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }
  bool waitUntilRunning() {
    return waitFor([&] { return running_; });
  }
  // Needs both flags, because run() also returns after end() or a failed send, and neither of
  // those shows that the server hung the stream up.
  bool waitUntilHungUpAndReturned() {
    return waitFor([&] { return hungUp_ && returned_; });
  }
  bool waitUntilHungUp() {
    return waitFor([&] { return hungUp_; });
  }
  // Answers for this moment without waiting, so a false means something only after another event,
  // such as the hang-up, has been waited for.
  bool ran() {
    std::lock_guard lock(mutex_);
    return running_;
  }

 private:
  template <class Predicate>
  bool waitFor(Predicate done) {
    std::unique_lock lock(mutex_);
    // The result is the predicate's own value at the end, so a state that is not reached within
    // kPatience gives false and fails the test instead of hanging it.
    return changed_.wait_for(lock, kPatience, done);
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> pieces_;
  bool running_ = false;
  bool ended_ = false;
  bool hungUp_ = false;
  bool returned_ = false;
};

class StreamedAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture keeps a second shared pointer to each stream, so a test can still question it
    // after the server has let go. Streams are stored in the order the operation is called, which
    // gives the index that stream() takes.
    dispatcher_.addStream("test.stream", [this](const api::Arguments&) -> Result<std::shared_ptr<api::LiveStream>> {
      auto stream = std::make_shared<PacedStream>();
      std::lock_guard lock(mutex_);
      streams_.push_back(stream);
      return std::shared_ptr<api::LiveStream>(stream);
    });
    // Port 0 lets the system choose a free port. Binding comes before the thread starts, so port_
    // is already set when a client connects.
    port_ = server_.bind(0).value();
    thread_ = std::thread([this] { server_.run(); });
    server_.waitUntilReady();
  }
  void TearDown() override { stopServer(); }

  void stopServer() {
    // A test may stop the server itself and TearDown then calls this again; after the join the
    // thread is no longer joinable, so the second call does nothing.
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }

  // A client whose stream has begun: its head has arrived and the stream runs.
  std::unique_ptr<RawConnection> openStream(std::string& head) {
    // Returns as soon as the head is read, so a test that needs run() to have begun also calls
    // waitUntilRunning().
    auto client = std::make_unique<RawConnection>(port_);
    client->send("POST /api/test.stream HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                 "\r\nAuthorization: Bearer " + kToken + "\r\nContent-Length: 2\r\n\r\n{}");
    head = client->receiveUntil("\r\n\r\n", kPatience);
    return client;
  }
  std::shared_ptr<PacedStream> stream(std::size_t index) {
    std::lock_guard lock(mutex_);
    return index < streams_.size() ? streams_[index] : nullptr;
  }

  // Declared before server_, which is built on it and must be destroyed first.
  api::Dispatcher dispatcher_;
  LoopbackServer server_{dispatcher_, kToken};
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<PacedStream>> streams_;
};

TEST_F(StreamedAnswer, SendsTheHeadAtOnceAndEachPieceAsItIsGiven) {
  std::string head;
  auto client = openStream(head);
  EXPECT_EQ(statusOf(head), 200) << head;
  // The line breaks on both sides make each header match as a whole line, not as part of a longer
  // one.
  for (const char* line : {"Content-Type: application/x-ndjson", "Cache-Control: no-store",
                           "X-Content-Type-Options: nosniff", "Transfer-Encoding: chunked"})
    EXPECT_NE(head.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << line << " in " << head;
  EXPECT_EQ(head.find("Content-Length"), std::string::npos);
  ASSERT_TRUE(stream(0) && stream(0)->waitUntilRunning());

  // Each piece arrives, as one chunk, before the next is given.
  for (const std::string& piece :
       std::vector<std::string>{"{\"n\":1}\n", "{\"n\":2}\n", std::string(70000, 'x') + "\n"}) {
    stream(0)->give(piece);
    std::string chunk = client->receiveUntil(piece + "\r\n", kPatience);
    // A chunk starts with its length in hexadecimal: the first piece has 8 bytes and starts with
    // "8", the last has 70001 and starts with "11171".
    std::stringstream size;
    size << std::hex << piece.size();
    EXPECT_EQ(chunk, size.str() + "\r\n" + piece + "\r\n");
  }
  stream(0)->end();
  EXPECT_EQ(client->receive(kPatience), "0\r\n\r\n");
}

// A page that is closed gives up what its stream holds at once, not when
// the next piece fails to go out.
TEST_F(StreamedAnswer, AClientThatClosesItsEndHangsTheStreamUp) {
  std::string head;
  auto client = openStream(head);
  ASSERT_EQ(statusOf(head), 200) << head;
  ASSERT_TRUE(stream(0) && stream(0)->waitUntilRunning());
  // No piece was ever given, so run() is asleep and no failing send can end it; only hangUp() can.
  client.reset();
  EXPECT_TRUE(stream(0)->waitUntilHungUpAndReturned());
}

TEST_F(StreamedAnswer, AStopHangsUpOpenStreamsAndReturns) {
  std::vector<std::unique_ptr<RawConnection>> clients;
  for (std::size_t i = 0; i < 3; ++i) {
    std::string head;
    clients.push_back(openStream(head));
    ASSERT_EQ(statusOf(head), 200) << head;
    ASSERT_TRUE(stream(i) && stream(i)->waitUntilRunning());
  }
  stopServer();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(stream(i)->waitUntilHungUpAndReturned()) << i;
  // The clients see their answer end.
  EXPECT_EQ(clients[0]->receive(kPatience), "");
}

TEST_F(StreamedAnswer, StreamsBeyondTheBoundAreRefused) {
  std::vector<std::unique_ptr<RawConnection>> clients;
  // Takes up every place, so the next stream gets index kMaxStreams.
  for (std::size_t i = 0; i < kMaxStreams; ++i) {
    std::string head;
    clients.push_back(openStream(head));
    ASSERT_EQ(statusOf(head), 200) << i << ": " << head;
  }
  std::string refused;
  auto beyond = openStream(refused);
  // openStream reads only as far as the blank line, so the body with the message still has to be
  // fetched.
  refused += beyond->receive(kPatience);
  EXPECT_EQ(statusOf(refused), 503) << refused;
  EXPECT_NE(refused.find("Too many live links are open at once."), std::string::npos) << refused;
  // The refused stream is told its client is gone, and never runs.
  ASSERT_TRUE(stream(kMaxStreams));
  EXPECT_TRUE(stream(kMaxStreams)->waitUntilHungUp());
  EXPECT_FALSE(stream(kMaxStreams)->ran());

  // One that ends makes room for another.
  clients[0].reset();
  // Waits until the server has noticed the closed connection, since a request sent straight after
  // the reset could still find every place taken.
  ASSERT_TRUE(stream(0)->waitUntilHungUpAndReturned());
  std::string head;
  auto next = openStream(head);
  EXPECT_EQ(statusOf(head), 200) << head;
}

}  // namespace
}  // namespace tavrin::serve
