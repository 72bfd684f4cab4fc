#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/core/store/recording_blocks.hpp"
#include "tests/core/store/store_fixture.hpp"

extern char** environ;

namespace tavrin::testing {
namespace {

// A real writer process on the data folder, killed without warning.
class Writer {
 public:
  Writer(const std::filesystem::path& folder, const std::string& id) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = TAVRIN_RECORDING_WRITER, data = folder.string(), recording = id;
    char* argv[] = {program.data(), data.data(), recording.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    output_ = ::fdopen(fds[0], "r");
  }
  ~Writer() {
    if (output_) std::fclose(output_);
  }

  // The next sequence the writer reported stored, or -1 once it has ended.
  int nextReported() {
    int sequence = -1;
    return std::fscanf(output_, "%d", &sequence) == 1 ? sequence : -1;
  }
  void kill() { ::kill(pid_, SIGKILL); }
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return status;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

std::string integrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &row, nullptr);
  std::string verdict = sqlite3_step(row) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(row, 0)) : "";
  sqlite3_finalize(row);
  sqlite3_close(db);
  return verdict;
}

using RecordingCrash = StoreFixture;

TEST_F(RecordingCrash, EveryBlockReportedStoredSurvivesAKillAndStillPlays) {
  close();  // the writer owns the folder while it runs
  std::mt19937 random(std::random_device{}());
  constexpr int kRuns = 6;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::string id = "crash-" + std::to_string(run);
    Writer writer(folder_.path(), id);
    // Kill at a random moment: after a random number of acknowledged blocks,
    // plus a random part of the next block's commit.
    int killAfter = std::uniform_int_distribution<int>(1, 40)(random);
    int lastReported = -1;
    while (lastReported + 1 < killAfter) {
      int sequence = writer.nextReported();
      ASSERT_EQ(sequence, lastReported + 1) << "the writer stopped on its own";
      lastReported = sequence;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 15000)(random)));
    writer.kill();
    // Blocks acknowledged before the kill landed may still be in the pipe.
    for (int sequence; (sequence = writer.nextReported()) >= 0;) lastReported = sequence;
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
