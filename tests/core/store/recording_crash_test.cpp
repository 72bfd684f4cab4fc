#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/support/killable_child.hpp"
#include "tests/support/recording_blocks.hpp"
#include "tests/support/store_fixture.hpp"
#include "tests/support/test_seed.hpp"

namespace tavrin::testing {
namespace {

using RecordingCrash = StoreFixture;

TEST_F(RecordingCrash, EveryBlockReportedStoredSurvivesAKillAndStillPlays) {
  close();  // the writer owns the folder while it runs
  std::mt19937 random = seededRandom();
  constexpr int kRuns = 6;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::string id = "crash-" + std::to_string(run);
    KillableChild writer({TAVRIN_RECORDING_WRITER, folder_.path().string(), id});
    // Kill at a random moment: after a random number of acknowledged blocks,
    // plus a random part of the next block's commit.
    int killAfter = std::uniform_int_distribution<int>(1, 40)(random);
    int lastReported = -1;
    while (lastReported + 1 < killAfter) {
      int sequence = static_cast<int>(writer.nextNumber());
      ASSERT_EQ(sequence, lastReported + 1) << "the writer stopped on its own";
      lastReported = sequence;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 15000)(random)));
    writer.kill();
    // Blocks acknowledged before the kill landed may still be in the pipe.
    for (int sequence; (sequence = static_cast<int>(writer.nextNumber())) >= 0;) lastReported = sequence;
    int status = writer.wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    open();
    value("recoverRecordings");
    Json header;
    for (const Json& h : value("recordingsForExam", {{"examSessionId", "crash-test"}}))
      if (h["sessionId"] == id) header = h;
    ASSERT_TRUE(header.is_object());
    EXPECT_EQ(header["status"], "interrupted");
    // A block may have been committed in the instant between its commit and
    // its report; nothing reported may be missing.
    int64_t last = header["lastSequence"];
    EXPECT_TRUE(last == lastReported || last == lastReported + 1) << last << " vs " << lastReported;

    Answer wav = call("getAssetBlob", {{"ref", "recording:" + id}});
    ASSERT_TRUE(wav.ok()) << wav.error();
    std::string expected;
    for (int i = 0; i <= last; ++i) expected += pcmBlock(i);
    ASSERT_EQ(wav.body.size(), 44 + expected.size());
    EXPECT_TRUE(wav.body.compare(44, std::string::npos, expected) == 0);
    EXPECT_EQ(header["bytes"], expected.size());
    close();
    EXPECT_EQ(integrityCheck(Engine::databaseFile(folder_.path())), "ok");
  }
}

}  // namespace
}  // namespace tavrin::testing
