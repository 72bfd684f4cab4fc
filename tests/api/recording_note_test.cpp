// A stored recording block brings the running Speaking session's entry of
// its recording up to date in the same call, through the dispatcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/work_fixture.hpp"

namespace tavrin::testing {
namespace {

using RecordingNote = WorkFixture;

Json noted(const std::string& id, double duration, double startedAt = 2000,
           const std::string& question = "Where do you live?") {
  return {{"id", id},
          {"asset", "recording:" + id},
          {"part", 1},
          {"question", question},
          {"startedAt", startedAt},
          {"duration", duration}};
}

TEST_F(RecordingNote, EachStoredBlockUpdatesTheEntryOfItsRecording) {
  std::string id = state("work.startSpeaking", {{"paper", speakingPaper()}})["session"]["id"];
  // An earlier answer stays where it is; the one being recorded is added after it.
  Json earlier = noted("rec-earlier", 3.5, 1000, "Do you work or study?");
  earlier["interrupted"] = true;
  state("work.update", {{"patch", {{"recordings", {earlier}}}}});
  value("createRecording", {{"header", recordingHeader("rec-1", id, 2000)}});
  EXPECT_EQ(session()["recordings"], Json::array({earlier}));  // no block yet, no entry

  for (int block = 0; block < 3; ++block) {
    Json header = appendBlocks("rec-1", block, 1);
    // The answer is still the header.
    EXPECT_EQ(header, value("recordingsForExam", {{"examSessionId", id}})[0]);
    Json recordings = session()["recordings"];
    EXPECT_EQ(recordings, Json::array({earlier, noted("rec-1", 0.5 * (block + 1))})) << block;
    EXPECT_EQ(journal()["recordings"], recordings);
  }
  ASSERT_TRUE(value("flushWrites").is_null());
  EXPECT_EQ(stored()["recordings"], session()["recordings"]);
  EXPECT_EQ(state("work.state")["speaking"]["recordings"], Json::array({noted("rec-1", 1.5)}));
}

TEST_F(RecordingNote, AnOutdatedEntryIsReplacedInPlace) {
  std::string id = state("work.startSpeaking", {{"paper", speakingPaper()}})["session"]["id"];
  value("createRecording", {{"header", recordingHeader("rec-1", id, 2000)}});
  Json later = noted("rec-later", 1, 9000);
  state("work.update", {{"patch", {{"recordings", {noted("rec-1", 0.1), later}}}}});
  appendBlocks("rec-1", 0, 2);
  EXPECT_EQ(session()["recordings"], Json::array({noted("rec-1", 1), later}));
}

TEST_F(RecordingNote, OnlyTheRunningSpeakingSessionOfTheRecordingIsNoted) {
  struct Case {
    const char* name;
    const char* kind;  // the session started, if any
    bool finish;       // finished before the block
    bool otherExam;    // the recording belongs to another exam session
  };
  const Case cases[] = {
      {"no session", nullptr, false, false},
      {"a Writing session", "writing", false, false},
      {"a finished Speaking session", "speaking", true, false},
      {"another Speaking session's recording", "speaking", false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string examId = "no-session";
    if (c.kind) {
      const char* operation = std::string(c.kind) == "writing" ? "work.startWriting" : "work.startSpeaking";
      Json paper = std::string(c.kind) == "writing" ? writingPaper() : speakingPaper();
      examId = state(operation, {{"paper", paper}})["session"]["id"];
    }
    if (c.finish) state("work.finish");
    if (c.otherExam) examId = "another-exam";
    Json before = value("work.state");
    std::string recording = "rec-" + std::to_string(n++);
    value("createRecording", {{"header", recordingHeader(recording, examId, 2000)}});
    EXPECT_EQ(appendBlocks(recording, 0, 1)["lastSequence"], 0);
    EXPECT_EQ(value("work.state"), before);  // nothing published
  }
}

// The block is stored; that the session could not be journalled is the save
// state's to say, not the append's.
TEST_F(RecordingNote, AFailedSessionWriteShowsInTheSaveStateNotInTheAppend) {
  close();
  std::filesystem::remove(Engine::preferenceFile(folder_.path()));
  std::filesystem::create_directory(Engine::preferenceFile(folder_.path()));  // a folder where the file should be
  open();
  ASSERT_TRUE(state("hydrateWorkSession")["hydrated"]);
  std::string id = state("work.startSpeaking", {{"paper", speakingPaper()}})["session"]["id"];
  ASSERT_TRUE(value("flushWrites").is_null());
  value("createRecording", {{"header", recordingHeader("rec-1", id, 2000)}});

  Answer appended = callRaw("appendRecordingChunk", std::string(24000, 'a'),
                            {{"sessionId", "rec-1"},
                             {"sequence", "0"},
                             {"timestamp", "1700000000500"},
                             {"duration", "0.5"},
                             {"endTime", "0.5"}});
  ASSERT_TRUE(appended.ok()) << appended.error();
  EXPECT_EQ(appended.value["lastSequence"], 0);
  Json saved = value("saveState");
  ASSERT_TRUE(saved.contains("error"));
  EXPECT_TRUE(saved["error"].get<std::string>().starts_with("Local save failed: ")) << saved;
  EXPECT_EQ(session()["recordings"], Json::array({noted("rec-1", 0.5)}));
  EXPECT_EQ(stored()["recordings"], Json::array({noted("rec-1", 0.5)}));  // the database copy still lands
}

}  // namespace
}  // namespace tavrin::testing
