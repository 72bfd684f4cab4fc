// readBundle beside the serial order: an answer typed meanwhile is not kept
// waiting, and whatever changes the staging between the read's first turn
// and its second (a save, the importer left, another bundle, a file staged,
// a restore) leaves what the calls would have left one after another.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/content/package.hpp"
#include "tests/support/bundle_packages.hpp"
#include "tests/support/exam_papers.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Long enough for any busy machine; a call that waits this long waits for
// something it must not.
constexpr auto kPatience = 120s;

// Holds readBundle where it asks for its second turn, the one that stages
// what it read, until released: the read is done and the call holds neither
// the order nor the stores.
class HeldSecondTurn {
 public:
  void operator()(std::string_view operation) {
    if (operation != "readBundle") return;
    std::unique_lock lock(mutex_);
    if (++turns_ != 2) return;
    reached_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
  }
  bool waitUntilReached() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return reached_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // For the next read, which is held again.
  void rearm() {
    std::lock_guard lock(mutex_);
    turns_ = 0;
    reached_ = released_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int turns_ = 0;
  bool reached_ = false;
  bool released_ = false;
};

class BundleReadOrder : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    std::string chart = engine_->store().putAsset("GIF89a chart", "image/gif", "").value();
    Json package = content::validatePackage(testing::package("beside", {{"writing", writingWithChart(chart)}})).value();
    ASSERT_TRUE(value("saveToLibrary", {{"value", package}}).is_null());
    std::filesystem::path file = folder_.path() / "beside.zip";
    ASSERT_TRUE(engine_->exportBundle("beside", file).ok());
    bundle_ = fileBytes(file);
    ASSERT_TRUE(call("exam.start", {{"paper", readingPaper()}, {"key", readingKey()}}).ok());
    dispatcher_->setBeforeTurn([held = held_](std::string_view operation) { (*held)(operation); });
  }
  void TearDown() override {
    // A failed expectation must not leave a read waiting for ever.
    held_->release();
    for (std::future<Answer>& call : pending_)
      if (call.valid()) call.wait();
  }

  static std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Another thread's call, as the other front's threads make it.
  std::future<Answer>& beside(std::function<Answer()> call) {
    return pending_.emplace_back(std::async(std::launch::async, std::move(call)));
  }
  std::future<Answer>& readBeside() {
    return beside([this] { return callRaw("readBundle", bundle_, {}); });
  }
  static std::vector<std::string> refsOf(const Answer& read) {
    std::vector<std::string> refs;
    for (const Json& asset : read.value["assets"]) refs.push_back(asset["ref"]);
    return refs;
  }
  bool staged(const std::vector<std::string>& refs) {
    for (const std::string& ref : refs)
      if (!engine_->library().staging().holds(ref)) return false;
    return !refs.empty();
  }
  std::filesystem::path backUp() {
    api::Response response = dispatcher_->handle(api::Request{"backUpData", "", {}});
    EXPECT_EQ(response.status, 200) << response.body;
    std::filesystem::path file = folder_.path() / "backup.sqlite";
    std::string bytes(response.file ? response.file->size() : 0, '\0');
    if (response.file) EXPECT_TRUE(response.file->readAt(0, bytes.data(), bytes.size()).ok());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

  std::shared_ptr<HeldSecondTurn> held_ = std::make_shared<HeldSecondTurn>();
  std::string bundle_;
  // A list, so that the calls handed out stay where they are.
  std::list<std::future<Answer>> pending_;
};

TEST_F(BundleReadOrder, AnswersAnExamAnswerWhileABundleIsRead) {
  EXPECT_FALSE(dispatcher_->isSerialised("readBundle"));
  std::future<Answer>& reading = readBeside();
  ASSERT_TRUE(held_->waitUntilReached()) << "the read never asked for the turn that stages its media";

  std::future<Answer>& answered = beside([this] { return call("exam.answer", {{"n", 1}, {"value", "dance"}}); });
  ASSERT_EQ(answered.wait_for(kPatience), std::future_status::ready) << "exam.answer waited for the bundle";
  EXPECT_TRUE(answered.get().ok());
  EXPECT_EQ(reading.wait_for(0s), std::future_status::timeout);

  held_->release();
  Answer read = reading.get();
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_TRUE(staged(refsOf(read)));
  EXPECT_EQ(value("exam.state")["state"]["session"]["responses"], Json({{"1", "dance"}}));
}

// Each change comes after the read began and before it stages: the read's
// answer is the same, and its media are staged only where no call since
// dropped everything staged, as it would have dropped them too.
TEST_F(BundleReadOrder, StagesOnlyWhatTheCallsSinceWouldHaveLeft) {
  std::filesystem::path backup = backUp();
  struct Case {
    std::string what;
    std::function<void()> meanwhile;
    bool readStaged;
    // What the change staged itself, which stays.
    std::vector<std::string> alsoStaged = {};
  } cases[] = {
      {"a save",
       [&] {
         ASSERT_TRUE(value("saveToLibraryWithAssets",
                           {{"value", value("getRecord", {{"key", "library:beside"}})}, {"assets", Json::array()}})
                         .is_null());
       },
       false},
      {"the importer left", [&] { ASSERT_TRUE(value("discardStagedAssets").is_null()); }, false},
      {"another bundle",
       [&] {
         Answer other = callRaw("readBundle", bundle_, {});
         ASSERT_TRUE(other.ok()) << other.error();
         EXPECT_TRUE(staged(refsOf(other)));
       },
       false},
      {"a file staged",
       [&] {
         ASSERT_TRUE(callRaw("stageAsset", "bytes", {{"ref", "asset:meanwhile"}}).ok());
       },
       true,
       {"asset:meanwhile"}},
      {"a restore", [&] { ASSERT_TRUE(dispatcher_->restoreBackup(backup, "backup.sqlite").ok()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    held_->rearm();
    std::future<Answer>& reading = readBeside();
    ASSERT_TRUE(held_->waitUntilReached());
    c.meanwhile();
    held_->release();
    Answer read = reading.get();
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_EQ(read.value["assets"].size(), 1u);
    EXPECT_EQ(read.value["assets"][0]["type"], "image/gif");
    EXPECT_EQ(read.value["package"]["sections"]["writing"]["tasks"][0]["image"], read.value["assets"][0]["ref"]);
    EXPECT_EQ(staged(refsOf(read)), c.readStaged);
    if (!c.alsoStaged.empty()) {
      EXPECT_TRUE(staged(c.alsoStaged));
    }
  }
  // The engine goes on answering in order after all of them.
  EXPECT_TRUE(call("exam.answer", {{"n", 2}, {"value", "way"}}).ok());
}

}  // namespace
}  // namespace tavrin::testing
