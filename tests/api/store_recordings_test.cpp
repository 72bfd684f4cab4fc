/*
 * Stores recordings through the engine's operations and checks the files that come back. A
 * recording starts as a header with no blocks, each accepted block must carry the next number and
 * brings the header's counters up to date, and assembly joins the blocks in order, behind a WAV
 * header when the type is audio/wav. States that the operations do not produce are made by closing
 * the engine, editing the database with SQL and opening it again. The bytes of a block depend on
 * its number, so the assembled file also proves the order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/store/recording_store.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

// Reads four bytes with the lowest first, as WAV stores its numbers, starting from the highest: 44
// ac 00 00 in hex gives 0xac44, or 44100. Without the cast to uint8_t, a char of 0xff could widen
// to -1 and fill the upper bits.
uint32_t read32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

// The same byte order for two bytes. The shift is done in int, hence the cast back to 16 bits.
uint16_t read16(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

// Samples that differ from block to block, so a block out of place shows.
std::string block(int sequence, size_t size = 24000) {
  std::string bytes(size, '\0');
  // Block 0 begins with byte 0, block 1 with 31 and block 2 with 62. As 31 is odd, the first byte
  // repeats only after 256 blocks, far more than a test appends.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((sequence * 31 + i) & 0xff);
  return bytes;
}

// Seventeen significant digits bring a double back unchanged from its text. std::to_string keeps
// six decimals and would cut 1.5 + 5000/24000 to 1.708333.
std::string exact(double number) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", number);
  return text;
}

// Field order is not part of a header's meaning.
nlohmann::json unordered(const Json& value) { return nlohmann::json::parse(value.dump()); }

class RecordingStoreTest : public StoreFixture {
 protected:
  // A header before its first block: lastSequence is -1 so that the next number is 0, and the
  // counters are 0.
  Json header(const std::string& id, const std::string& mimeType = "audio/wav") {
    Json value = {{"sessionId", id},
                  {"examSessionId", "work-1"},
                  {"testId", "t1"},
                  {"part", 2},
                  {"questionId", "2:0"},
                  {"question", "Describe a journey."},
                  {"startedAt", 1700000000000},
                  {"updatedAt", 1700000000000},
                  {"status", "recording"},
                  {"mimeType", mimeType},
                  {"timeslice", 500},
                  {"lastSequence", -1},
                  {"duration", 0},
                  {"bytes", 0}};
    // Only WAV recordings carry a rate here; container types go without the field.
    if (mimeType == "audio/wav") value["sampleRate"] = 24000;
    return value;
  }
  // A failed ASSERT leaves this helper but not the test that called it, so the lines after a
  // failed create still run.
  void create(const std::string& id, const std::string& mimeType = "audio/wav") {
    Answer created = call("createRecording", {{"header", header(id, mimeType)}});
    ASSERT_TRUE(created.ok()) << created.error();
  }
  // The block is the raw body and everything else travels beside it as text. The timestamp grows
  // by 500 ms a block, so block 19 is stamped 1700000010000. The duration stays 0.5 even for a
  // shorter block; endTime is the value that varies.
  Answer append(const std::string& id, int sequence, const std::string& data, double endTime) {
    return callRaw("appendRecordingChunk", data,
                   {{"sessionId", id},
                    {"sequence", std::to_string(sequence)},
                    {"timestamp", std::to_string(1700000000000 + 500 * (sequence + 1))},
                    {"duration", "0.5"},
                    {"endTime", exact(endTime)}});
  }
  void appendBlocks(const std::string& id, int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(append(id, i, block(i), 0.5 * (i + 1)).ok());
  }
  // Looks only among the recordings of "work-1" and answers null when the header is absent, so a
  // test can compare with nullptr to prove a deletion.
  Json stored(const std::string& id) {
    for (const Json& h : value("recordingsForExam", {{"examSessionId", "work-1"}}))
      if (h["sessionId"] == id) return h;
    return nullptr;
  }
};

TEST_F(RecordingStoreTest, TwentyFullBlocksAssembleIntoTheExactWavFile) {
  create("r1");
  // One block is 24000 bytes, or 12000 samples of 16 bits, which is half a second at 24000 Hz.
  // Twenty of them make 480000 bytes and 10 seconds.
  appendBlocks("r1", 20);
  Json h = stored("r1");
  EXPECT_EQ(h["duration"], 10);
  EXPECT_EQ(h["bytes"], 480000);
  EXPECT_EQ(h["lastSequence"], 19);
  EXPECT_EQ(h["updatedAt"], 1700000010000);

  Answer wav = call("getAssetBlob", {{"ref", "recording:r1"}});
  ASSERT_TRUE(wav.ok()) << wav.error();
  EXPECT_EQ(wav.contentType, "audio/wav");
  const std::string& file = wav.body;
  // The WAV header takes 44 bytes. The size at offset 4 leaves out the first 8 bytes of the file,
  // hence 480044 - 8 = 480036.
  ASSERT_EQ(file.size(), 480044u);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(read32(file, 4), 480036u);
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
  // The format block is 16 bytes long: PCM, one channel, 24000 samples a second, 48000 bytes a
  // second, 2 bytes a sample and 16 bits.
  EXPECT_EQ(read32(file, 16), 16u);
  EXPECT_EQ(read16(file, 20), 1);
  EXPECT_EQ(read16(file, 22), 1);
  EXPECT_EQ(read32(file, 24), 24000u);
  EXPECT_EQ(read32(file, 28), 48000u);
  EXPECT_EQ(read16(file, 32), 2);
  EXPECT_EQ(read16(file, 34), 16);
  EXPECT_EQ(file.substr(36, 4), "data");
  EXPECT_EQ(read32(file, 40), 480000u);
  std::string data;
  for (int i = 0; i < 20; ++i) data += block(i);
  EXPECT_TRUE(file.compare(44, std::string::npos, data) == 0);
  // Both ways to the audio, by media reference and by recording id, must give the same bytes.
  EXPECT_EQ(call("assembleRecording", {{"id", "r1"}}).body, file);
}

TEST_F(RecordingStoreTest, AShortLastBlockCountsItsOwnBytesAndTime) {
  create("r1");
  appendBlocks("r1", 3);
  // Three full blocks and 10000 bytes make 82000. The duration follows endTime, about 1.708
  // seconds; adding up the declared half seconds would give 2.
  Answer last = append("r1", 3, block(3, 10000), 1.5 + 5000.0 / 24000);
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(last.value["bytes"], 82000);
  EXPECT_DOUBLE_EQ(last.value["duration"].get<double>(), 1.5 + 5000.0 / 24000);
  EXPECT_EQ(call("getAssetBlob", {{"ref", "recording:r1"}}).body.size(), 82044u);
}

TEST_F(RecordingStoreTest, RefusedAppendsStoreNothing) {
  create("open");
  appendBlocks("open", 2);
  create("done");
  appendBlocks("done", 1);
  value("completeRecording", {{"id", "done"}});
  create("cut");
  appendBlocks("cut", 1);
  close();
  // The engine is closed around the edit, so it reads the changed status afresh when it opens.
  sql("UPDATE recordingSessions SET status = 'interrupted' WHERE sessionId = 'cut'");
  open();

  // "open" holds blocks 0 and 1, so only 2 would be accepted. For "done" and "cut" the number 1 is
  // the right next one, which leaves the status as the sole reason to refuse.
  struct Case {
    const char* name;
    const char* id;
    int sequence;
  } cases[] = {
      {"repeated sequence", "open", 1},   {"gap in sequence", "open", 3},      {"rewrite of the first", "open", 0},
      {"completed recording", "done", 1}, {"interrupted recording", "cut", 1}, {"no such recording", "none", 0},
  };
  for (const Case& c : cases) {
    Json before = stored(c.id);
    std::string audioBefore = call("getAssetBlob", {{"ref", std::string("recording:") + c.id}}).body;
    // Block 99 and an end of 9 seconds match nothing stored, so even a partial write would show in
    // the header or the audio.
    Answer refused = append(c.id, c.sequence, block(99), 9);
    EXPECT_EQ(refused.error(), std::string("Error: ") + store::kChunkMismatch) << c.name;
    EXPECT_EQ(stored(c.id), before) << c.name;
    EXPECT_EQ(call("getAssetBlob", {{"ref", std::string("recording:") + c.id}}).body, audioBefore) << c.name;
  }
  // The refusals have not used up a number: 2 is still the next one.
  EXPECT_TRUE(append("open", 2, block(2), 1.5).ok());
}

TEST_F(RecordingStoreTest, AssemblyRefusesAGapAndLeavesTheDataAsItWas) {
  create("r1");
  appendBlocks("r1", 4);
  close();
  // Taking out a middle block leaves 0, 1 and 3, while the header still speaks of four blocks. The
  // last number alone would not reveal the gap.
  sql("DELETE FROM recordingChunks WHERE sessionId = 'r1' AND sequence = 2");
  open();
  EXPECT_EQ(call("getAssetBlob", {{"ref", "recording:r1"}}).message,
            "Recording has a missing chunk. Existing data was retained.");
  EXPECT_EQ(stored("r1")["bytes"], 96000);
  EXPECT_EQ(stored("r1")["lastSequence"], 3);
  EXPECT_EQ(scalar("SELECT count(*) FROM recordingChunks WHERE sessionId = 'r1'"), 3);
}

TEST_F(RecordingStoreTest, AssemblyMessagesForMissingAndEmptyAndOversizedRecordings) {
  EXPECT_EQ(call("getAssetBlob", {{"ref", "recording:none"}}).message, "Missing local recording session.");
  create("empty");
  EXPECT_EQ(call("getAssetBlob", {{"ref", "recording:empty"}}).message,
            "No audio chunk reached storage before this recording was interrupted.");
  create("huge");
  appendBlocks("huge", 1);
  close();
  // The RIFF size is the audio plus 36 bytes and has 32 bits. 4294967260 + 36 is 2^32, one too
  // many; one byte less gives 4294967295, the largest that fits.
  sql("UPDATE recordingSessions SET bytes = 4294967260 WHERE sessionId = 'huge'");
  open();
  EXPECT_EQ(call("getAssetBlob", {{"ref", "recording:huge"}}).message, "Recording exceeds WAV file size limit.");
  close();
  sql("UPDATE recordingSessions SET bytes = 4294967259 WHERE sessionId = 'huge'");
  open();
  // Only 24000 bytes are really stored here, so the size written comes from the header's count and
  // not from the blocks.
  EXPECT_EQ(read32(call("getAssetBlob", {{"ref", "recording:huge"}}).body, 4), 4294967295u);
}

TEST_F(RecordingStoreTest, CompletionAndRecoveryDropRecordingsWithoutAudio) {
  create("silent");
  create("spoken");
  appendBlocks("spoken", 1);
  create("finished");
  appendBlocks("finished", 1);
  value("completeRecording", {{"id", "silent"}});
  value("completeRecording", {{"id", "finished"}});
  EXPECT_EQ(stored("silent"), nullptr);
  EXPECT_EQ(stored("finished")["status"], "completed");
  // Completing a recording without audio deletes its header, so a second completion finds none.
  EXPECT_EQ(call("completeRecording", {{"id", "silent"}}).message, "Missing recording session.");

  create("silent-too");
  Json recovered = value("recoverRecordings");
  // The three are "spoken", "finished" and "silent-too"; "silent" went when it was completed.
  ASSERT_EQ(recovered.size(), 3u);  // as read, before recovery changed them
  for (const Json& h : recovered)
    if (h["sessionId"] == "spoken") EXPECT_EQ(h["status"], "recording");
  EXPECT_EQ(stored("silent-too"), nullptr);
  EXPECT_EQ(stored("spoken")["status"], "interrupted");
  EXPECT_EQ(stored("finished")["status"], "completed");
  EXPECT_TRUE(call("getAssetBlob", {{"ref", "recording:spoken"}}).ok());
}

TEST_F(RecordingStoreTest, DeletingThroughTheMediaReferenceRemovesBlocksAndHeader) {
  create("r1");
  appendBlocks("r1", 3);
  // While the first recording exists, its id cannot be taken again; creating never replaces a
  // header.
  EXPECT_EQ(call("createRecording", {{"header", header("r1")}}).kind, "SQLITE_CONSTRAINT");
  value("deleteAsset", {{"ref", "recording:r1"}});
  EXPECT_EQ(stored("r1"), nullptr);
  // A new recording under the same id starts from nothing.
  create("r1");
  EXPECT_TRUE(append("r1", 0, block(0), 0.5).ok());
}

TEST_F(RecordingStoreTest, RecordingsForExamListsOnlyThatSession) {
  create("a");
  Json other = header("b");
  other["examSessionId"] = "work-2";
  other.erase("testId");
  value("createRecording", {{"header", other}});
  Json mine = value("recordingsForExam", {{"examSessionId", "work-1"}});
  ASSERT_EQ(mine.size(), 1u);
  // A header without blocks comes back with the values it was created with, whatever the order of
  // its fields.
  EXPECT_EQ(unordered(mine[0]), unordered(header("a")));
  Json theirs = value("recordingsForExam", {{"examSessionId", "work-2"}});
  EXPECT_EQ(unordered(theirs[0]), unordered(other));  // the absent testId stays absent
  Json broken = header("c");
  // The status is checked on creation, so an unknown one is refused before anything is stored.
  broken["status"] = "paused";
  EXPECT_EQ(call("createRecording", {{"header", broken}}).message, "status: Invalid input");
}

TEST_F(RecordingStoreTest, ContainerRecordingsAreConcatenatedWithoutAWavHeader) {
  create("r1", "audio/ogg;codecs=opus");
  ASSERT_TRUE(append("r1", 0, "OggS-first", 0.5).ok());
  ASSERT_TRUE(append("r1", 1, "-second", 1).ok());
  Answer file = call("getAssetBlob", {{"ref", "recording:r1"}});
  // The blocks are joined as they are, with no 44 bytes in front, and the type keeps its codecs
  // part.
  EXPECT_EQ(file.body, "OggS-first-second");
  EXPECT_EQ(file.contentType, "audio/ogg;codecs=opus");
}

TEST_F(RecordingStoreTest, AnAppendCountsAsPendingUntilItIsDurable) {
  create("r1");
  // The write itself may succeed, but an append whose sync fails must answer with the failure,
  // since the caller takes success to mean that the block is on disk.
  faults_->failSyncs = true;
  Answer failed = append("r1", 0, block(0), 0.5);
  EXPECT_EQ(failed.kind, "SQLITE_IOERR");
  faults_->failSyncs = false;
  // The whole object is compared: the failed append no longer counts as pending, and it leaves no
  // error in the save state.
  EXPECT_EQ(value("saveState"), Json({{"pending", 0}}));
}

// A header stored before rates were checked, or damaged on disk, may hold a
// rate no WAV file can carry; assembly refuses it instead of converting it.
TEST_F(RecordingStoreTest, AStoredSampleRateOutsideEightToOneNinetyTwoKilohertzIsRefusedOnAssembly) {
  struct Case {
    const char* stored;
    // Both ends of the range, 8000 and 192000, are accepted and their neighbours 7999 and 192001
    // are not. A rate must also be whole, so 44100.5 is refused. A missing rate is read as 24000.
    uint32_t written;  // 0: refused
  } cases[] = {{"1e300", 0},  {"-24000", 0},  {"0", 0},           {"7999", 0},      {"44100.5", 0},
               {"192001", 0}, {"8000", 8000}, {"192000", 192000}, {"44100", 44100}, {"NULL", 24000}};
  for (const Case& c : cases) {
    create("r1");
    appendBlocks("r1", 1);
    close();
    sql(std::string("UPDATE recordingSessions SET sampleRate = ") + c.stored + " WHERE sessionId = 'r1'");
    open();
    Answer wav = call("assembleRecording", {{"id", "r1"}});
    if (c.written == 0) {
      EXPECT_EQ(wav.status, 400) << c.stored;
      EXPECT_EQ(wav.message, store::kInvalidSampleRate) << c.stored;
    } else {
      ASSERT_TRUE(wav.ok()) << c.stored << " " << wav.error();
      EXPECT_EQ(read32(wav.body, 24), c.written) << c.stored;
      // One channel of 16-bit samples takes two bytes a sample, so the byte rate is twice the
      // sample rate.
      EXPECT_EQ(read32(wav.body, 28), 2 * c.written) << c.stored;
    }
    // The next case creates "r1" again, which would fail while this one exists.
    value("deleteRecording", {{"id", "r1"}});
  }
}

// The largest count a damaged file can hold must not overflow on the way to
// the comparison with the next block's number.
TEST_F(RecordingStoreTest, AStoredLastSequenceAtTheEndOfItsRangeRefusesAppendAndAssembly) {
  create("r1");
  appendBlocks("r1", 1);
  close();
  sql("UPDATE recordingSessions SET lastSequence = 9223372036854775807 WHERE sessionId = 'r1'");
  open();
  EXPECT_EQ(append("r1", 0, block(0), 0.5).message, store::kChunkMismatch);
  // One block is stored against a last number of 2^63 - 1, so assembly treats the rest as missing.
  EXPECT_EQ(call("assembleRecording", {{"id", "r1"}}).message,
            "Recording has a missing chunk. Existing data was retained.");
}

}  // namespace
}  // namespace tavrin::testing
