// The live link: one stream per page with every state it follows, the
// engine's run on every answer, and the page lock given up with the link.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "api/live_link.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// A page reading its link: the stream runs on a thread of its own, as a
// front runs it, and every piece is kept parsed.
class LinkReader {
 public:
  // The request goes straight to the dispatcher because the stream is part of the raw response. A
  // refused link has no stream: no thread is started, and only the status and the run header can
  // be read.
  LinkReader(api::Dispatcher& dispatcher, const std::string& owner, const std::string& page) {
    api::Response response = dispatcher.handle(api::Request{"link", Json{{"owner", owner}, {"page", page}}.dump(), {}});
    status_ = response.status;
    for (const auto& [name, value] : response.headers)
      if (name == api::kRunHeader) runHeader_ = value;
    stream_ = response.stream;
    if (!stream_) return;
    thread_ = std::thread([this] {
      // run() holds this thread until the link ends. Returning false from the callback tells the
      // stream that the piece could not be written.
      stream_->run([this](std::string piece) {
        std::lock_guard lock(mutex_);
        if (clientGone_) return false;
        // Each piece has to be a whole line, so that a page can split the stream at line ends.
        EXPECT_EQ(piece.back(), '\n');
        pieces_.push_back(readJson(piece).value());
        changed_.notify_all();
        return true;
      });
      // Set only after run() has returned, so a test that sees the end knows the stream has
      // finished its own work.
      std::lock_guard lock(mutex_);
      ended_ = true;
      changed_.notify_all();
    });
  }
  ~LinkReader() {
    // Hanging up comes first, since the join would otherwise wait for a stream that has no reason
    // to end. The join must happen here, before the mutex and the pieces the thread uses are
    // destroyed.
    hangUp();
    if (thread_.joinable()) thread_.join();
  }

  int status() const { return status_; }
  const std::string& runHeader() const { return runHeader_; }

  // Waits (generously, for a busy machine) until a piece after the first
  // `after` satisfies `wanted`, and gives it.
  Json waitForPiece(std::size_t after, const std::function<bool(const Json&)>& wanted) {
    std::unique_lock lock(mutex_);
    Json found;
    // The wait gives up the mutex while it sleeps, so the reading thread can add pieces. Each wake
    // scans again from `after`, so a piece that came before this call is found too. After 20
    // seconds the test is marked failed and a null value is returned.
    bool seen = changed_.wait_for(lock, 20s, [&] {
      for (std::size_t i = after; i < pieces_.size(); ++i)
        if (wanted(pieces_[i])) return found = pieces_[i], true;
      return false;
    });
    EXPECT_TRUE(seen) << "no such piece on the link";
    return found;
  }
  // Take the count before the action under test and pass it as `after`; a count taken later could
  // skip the very piece that is wanted.
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return pieces_.size();
  }
  bool waitUntilEnded() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return ended_; });
  }
  // The client goes away: the front tells the stream.
  void hangUp() {
    // May be called again: the destructor does so after a test has already hung up.
    if (stream_) stream_->hangUp();
  }
  // The client goes away unnoticed: the next piece cannot be written.
  void vanish() {
    std::lock_guard lock(mutex_);
    // Nothing ends at this moment. The stream learns of it when it offers its next piece and gets
    // false back.
    clientGone_ = true;
  }

 private:
  int status_ = 0;
  std::string runHeader_;
  std::shared_ptr<api::LiveStream> stream_;
  std::thread thread_;
  // Guards the pieces and both flags, which the test and the reading thread share. The other
  // members are set before the thread starts.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Json> pieces_;
  bool ended_ = false;
  bool clientGone_ = false;
};

class LiveLinkTest : public StoreFixture {
 protected:
  // Gives an empty string when the answer has no run header, which then fails the comparison with
  // the engine's run.
  std::string runOf(const api::Response& response) {
    for (const auto& [name, value] : response.headers)
      if (name == api::kRunHeader) return value;
    return {};
  }
};

TEST_F(LiveLinkTest, TheFirstPieceCarriesEveryStateAndLaterOnesWhatChanged) {
  // The lock is taken under the same owner and page as the link, which is why the first piece
  // reports it as held.
  ASSERT_TRUE(call("instance.acquire", {{"owner", "tab"}, {"page", "p1"}}).ok());
  LinkReader link(*dispatcher_, "tab", "p1");
  ASSERT_EQ(link.status(), 200);
  Json first = link.waitForPiece(0, [](const Json&) { return true; });
  EXPECT_EQ(first["run"], engine_->runId());
  EXPECT_EQ(link.runHeader(), engine_->runId());
  EXPECT_TRUE(first["exam"].contains("version"));
  EXPECT_EQ(first["exam"]["state"]["phase"], "idle");
  EXPECT_TRUE(first["work"].contains("state"));
  EXPECT_EQ(first["save"], Json({{"pending", 0}}));
  EXPECT_EQ(first["lock"], true);

  std::size_t before = link.count();
  Json contrast = value("exam.setContrast", {{"contrast", "yb"}});
  // Matching on the version returned by the call keeps an exam piece about some other change from
  // being taken for this one.
  Json examPiece = link.waitForPiece(before, [&](const Json& piece) {
    return piece.contains("exam") && piece["exam"]["version"] == contrast["version"];
  });
  EXPECT_EQ(examPiece["exam"]["state"]["contrast"], "yb");
  EXPECT_FALSE(examPiece.contains("work"));
  EXPECT_FALSE(examPiece.contains("lock"));

  // Another tab takes the lock once this page lets it go: the link says so.
  before = link.count();
  ASSERT_TRUE(call("instance.release", {{"owner", "tab"}, {"page", "p1"}}).ok());
  ASSERT_TRUE(call("instance.acquire", {{"owner", "other"}, {"page", "p2"}}).ok());
  // A piece without a lock entry counts as true here, so only one that says the lock is lost will
  // match.
  link.waitForPiece(before, [](const Json& piece) { return piece.value("lock", true) == false; });
}

TEST_F(LiveLinkTest, TheSaveStateTravelsOnTheLink) {
  ASSERT_TRUE(call("instance.acquire", {{"owner", "tab"}, {"page", "p1"}}).ok());
  LinkReader link(*dispatcher_, "tab", "p1");
  link.waitForPiece(0, [](const Json&) { return true; });
  std::size_t before = link.count();
  // While the queue is held the write cannot finish, so the pending count stays above zero long
  // enough to be seen.
  std::promise<void> held = holdWriteQueue();
  // A stored record is answered once it is written, so it waits on a thread of its own.
  std::future<Answer> put = std::async(std::launch::async, [&] {
    return call("putRecord", {{"key", "k"}, {"value", 1}});
  });
  link.waitForPiece(before, [](const Json& piece) { return piece.contains("save") && piece["save"]["pending"] > 0; });
  // Counted again before the release, so a zero from before the write cannot pass for the one that
  // follows it.
  before = link.count();
  // The queue must be let go before put.get(), which waits for the record to be written.
  held.set_value();
  EXPECT_TRUE(put.get().ok());
  link.waitForPiece(before, [](const Json& piece) { return piece.contains("save") && piece["save"]["pending"] == 0; });
}

TEST_F(LiveLinkTest, APageWhoseLinkEndsGivesUpThePageLockAtOnce) {
  struct Case {
    const char* name;
    std::function<void(LinkReader&)> end;
  };
  std::vector<Case> cases = {
      {"the front saw the connection close", [](LinkReader& link) { link.hangUp(); }},
      {"the next piece could not be written", [](LinkReader& link) { link.vanish(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(call("instance.acquire", {{"owner", "tab"}, {"page", "p1"}}).ok());
    auto link = std::make_unique<LinkReader>(*dispatcher_, "tab", "p1");
    link->waitForPiece(0, [](const Json&) { return true; });
    // Shows that the lock really is held while the link is open; otherwise the later success would
    // prove nothing.
    EXPECT_EQ(call("instance.acquire", {{"owner", "new-tab"}, {"page", "p2"}}).message,
              "Already open in another window");
    c.end(*link);
    // A piece that cannot be written is met at the latest by the quiet piece.
    ASSERT_TRUE(link->waitUntilEnded());
    // Tried once, without a retry: the lock has to be free by the time the stream has ended.
    EXPECT_TRUE(call("instance.acquire", {{"owner", "new-tab"}, {"page", "p2"}}).ok());
    // Frees the lock for the next case, which begins by taking it for the first page again.
    ASSERT_TRUE(call("instance.release", {{"owner", "new-tab"}, {"page", "p2"}}).ok());
  }
}

TEST_F(LiveLinkTest, ASecondLinkOfThePageKeepsTheLockWhenTheFirstEnds) {
  ASSERT_TRUE(call("instance.acquire", {{"owner", "tab"}, {"page", "p1"}}).ok());
  LinkReader first(*dispatcher_, "tab", "p1");
  // Both links carry the same owner and page, so the lock depends on the last of them and not on
  // each one.
  LinkReader second(*dispatcher_, "tab", "p1");
  first.hangUp();
  ASSERT_TRUE(first.waitUntilEnded());
  EXPECT_EQ(call("instance.acquire", {{"owner", "other"}, {"page", "p2"}}).message, "Already open in another window");
}

TEST_F(LiveLinkTest, ReleasingTheWaitersEndsEveryLinkAndLaterLinksStillWork) {
  LinkReader before(*dispatcher_, "tab", "p1");
  // The reader has not hung up, so this end comes from the engine's side.
  engine_->releaseWaiters();
  EXPECT_TRUE(before.waitUntilEnded());
  // A restore releases the waiters too, and the page links again afterwards.
  LinkReader after(*dispatcher_, "tab", "p1");
  after.waitForPiece(0, [](const Json&) { return true; });
  EXPECT_EQ(after.count(), 1u);
}

TEST_F(LiveLinkTest, TheOldestLinkGivesWayBeyondTheBound) {
  std::vector<std::unique_ptr<LinkReader>> links;
  // The loop runs one past the bound: with a bound of 2 it would open links 0, 1 and 2, and link 0
  // would have to end. Each has its own owner, so they count as different pages.
  for (std::size_t i = 0; i <= api::LiveLinks::kMaxLiveLinks; ++i)
    links.push_back(std::make_unique<LinkReader>(*dispatcher_, "tab" + std::to_string(i), "p"));
  EXPECT_TRUE(links.front()->waitUntilEnded());
  links.back()->waitForPiece(0, [](const Json&) { return true; });
}

TEST_F(LiveLinkTest, ACallForAnotherRunIsNotRunAndEveryAnswerNamesTheRun) {
  // The request is built by hand because it carries the run the caller believes it is talking to.
  api::Response answered = dispatcher_->handle(
      api::Request{"putRecord", Json{{"key", "k"}, {"value", 1}}.dump(), {{"engineRun", engine_->runId()}}});
  EXPECT_EQ(answered.status, 200);
  EXPECT_EQ(runOf(answered), engine_->runId());

  api::Response refused = dispatcher_->handle(
      api::Request{"putRecord", Json{{"key", "k"}, {"value", 2}}.dump(), {{"engineRun", "an-earlier-run"}}});
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(toAnswer(refused).message, api::kRestartedMessage);
  EXPECT_EQ(runOf(refused), engine_->runId());
  // The value is still 1, so the refused call, which carried 2, wrote nothing.
  EXPECT_EQ(value("getRecord", {{"key", "k"}}), 1);

  // Even an unknown operation is answered with the run.
  EXPECT_EQ(runOf(dispatcher_->handle(api::Request{"noSuchOperation", "{}", {}})), engine_->runId());
  // Copied first, because open() puts a new engine in place of this one.
  std::string run = engine_->runId();
  open();  // a restart
  EXPECT_NE(engine_->runId(), run);
}

TEST_F(LiveLinkTest, ALinkNeedsItsPageNames) {
  // The cases are no names at all, a missing page, and an owner that is present but empty.
  for (const Json& arguments : {Json::object(), Json{{"owner", "tab"}}, Json{{"owner", ""}, {"page", "p"}}}) {
    Answer answer = call("link", arguments);
    EXPECT_EQ(answer.status, 400) << arguments.dump();
  }
}

}  // namespace
}  // namespace tavrin::testing
