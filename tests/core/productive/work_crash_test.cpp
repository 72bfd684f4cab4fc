// A Writing or Speaking session in a real engine process killed without
// warning: after a restart, recovery gives back everything the operations
// had acknowledged.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/support/killable_child.hpp"
#include "tests/support/store_fixture.hpp"
#include "tests/support/test_seed.hpp"
#include "tests/support/work_essay.hpp"

namespace tavrin::testing {
namespace {

// The engine on the folder the killed process left behind, recovered.
class Recovered {
 public:
  explicit Recovered(const std::filesystem::path& folder) : engine_(folder), dispatcher_(engine_) {}
  // EXPECT rather than ASSERT, which cannot be used in a function returning a value. After a
  // failure the caller goes on with whatever value the answer holds.
  Json call(const std::string& operation, const Json& arguments = Json::object()) {
    Answer answer = toAnswer(dispatcher_.handle(api::Request{operation, arguments.dump(), {}}));
    EXPECT_TRUE(answer.ok()) << operation << ": " << answer.error();
    return answer.value;
  }

 private:
  // Must stay above dispatcher_, which is built from it: members are initialised in this order and
  // destroyed in reverse.
  Engine engine_;
  api::Dispatcher dispatcher_;
};

// Moves the kill to an arbitrary moment, so that it can land inside an operation and not just
// after a printed number.
void pauseAtRandom(std::mt19937& random, int maxMicroseconds) {
  std::this_thread::sleep_for(
      std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMicroseconds)(random)));
}

TEST(WorkCrash, AKilledWritingSessionKeepsEveryUpdateThatReturned) {
  TempFolder folder;
  std::mt19937 random = seededRandom();
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::filesystem::path data = folder.path() / std::to_string(run);
    KillableChild child({TAVRIN_WORK_CHILD, data.string(), "writing"});
    int killAfter = std::uniform_int_distribution<int>(1, 300)(random);
    long last = -1;
    // Numbers start at 0, so last + 1 is how many updates have returned; with killAfter 3 the loop
    // ends once 2 is read.
    while (last + 1 < killAfter) {
      long n = child.nextNumber();
      ASSERT_EQ(n, last + 1) << "the writer stopped on its own";
      last = n;
    }
    pauseAtRandom(random, 3000);
    child.kill();
    // Numbers printed before the kill may still wait in the pipe. They were acknowledged too, so
    // last must include them before anything is compared.
    for (long n; (n = child.nextNumber()) >= 0;) last = n;
    int status = child.wait();
    // A child that ended by itself would prove nothing about a crash.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    Recovered engine(data);
    Json session = engine.call("hydrateWorkSession")["state"]["session"];
    ASSERT_TRUE(session.is_object());
    // The update in flight at the kill may have landed too; none that returned may be missing.
    std::string essay = session["essays"][0];
    // With last 41, the essay may be that of update 41 or 42, and nothing else.
    bool acknowledged = essay == essayAfter(static_cast<int>(last));
    bool inFlight = essay == essayAfter(static_cast<int>(last + 1));
    EXPECT_TRUE(acknowledged || inFlight) << "last acknowledged " << last << ", recovered " << essay.size() << " bytes";
    // Both essays travel in one patch, so the second must come from the same update as the first;
    // a mix of two updates fails here.
    EXPECT_EQ(session["essays"][1], "Task two " + std::to_string(acknowledged ? last : last + 1));
    EXPECT_EQ(session["finished"], false);
  }
}

TEST(WorkCrash, AKilledRecordingComesBackInterruptedWithItsStoredDuration) {
  TempFolder folder;
  std::mt19937 random = seededRandom();
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::filesystem::path data = folder.path() / std::to_string(run);
    KillableChild child({TAVRIN_WORK_CHILD, data.string(), "speaking"});
    std::string line;
    // The id line comes before any sequence number, and only after the recording was created and
    // noted in the session, so it has to be read first.
    ASSERT_TRUE(child.nextLine(line));
    ASSERT_TRUE(line.starts_with("id "));
    std::string sessionId = line.substr(3);
    int killAfter = std::uniform_int_distribution<int>(1, 20)(random);
    long last = -1;
    while (last + 1 < killAfter) {
      long sequence = child.nextNumber();
      ASSERT_EQ(sequence, last + 1) << "the speaker stopped on its own";
      last = sequence;
    }
    pauseAtRandom(random, 15000);
    child.kill();
    for (long sequence; (sequence = child.nextNumber()) >= 0;) last = sequence;
    int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    Recovered engine(data);
    Json session = engine.call("hydrateWorkSession")["state"]["session"];
    ASSERT_TRUE(session.is_object());
    EXPECT_EQ(session["id"], sessionId);
    // Recovery turns the recording in progress into an ordinary entry, so both marks of it must be
    // gone.
    EXPECT_FALSE(session.contains("recordingStartedAt"));
    EXPECT_FALSE(session.contains("recordingId"));
    ASSERT_EQ(session["recordings"].size(), 1u);
    Json entry = session["recordings"][0];
    Json header = engine.call("recordingsForExam", {{"examSessionId", sessionId}})[0];
    EXPECT_EQ(header["status"], "interrupted");
    int64_t stored = header["lastSequence"];
    // The block being appended at the kill may have been stored without its number being printed.
    EXPECT_TRUE(stored == last || stored == last + 1) << stored << " vs " << last;
    EXPECT_EQ(entry["interrupted"], true);
    // Sequences start at 0 and each block lasts half a second: a last sequence of 6 means 7
    // blocks, 3.5 seconds. Multiples of 0.5 are exact in a double, so plain equality holds.
    EXPECT_EQ(entry["duration"].get<double>(), 0.5 * (stored + 1));
    EXPECT_EQ(entry["duration"], header["duration"]);
    EXPECT_EQ(entry["asset"], "recording:" + header["sessionId"].get<std::string>());
  }
}

}  // namespace
}  // namespace tavrin::testing
