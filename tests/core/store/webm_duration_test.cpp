/*
 * Builds tiny WebM files byte by byte and checks what fixWebmDuration does to them. The builders
 * nest EBML elements as ID, one-byte size and body, and recorderFile wraps an Info body in a
 * complete recording. Results are read back by searching for raw byte patterns, so the checks
 * don't depend on the parser under test. The cases cover a duration added or replaced, input
 * returned unchanged, and sizes and positions that must follow the growth.
 */
#include "core/store/webm_duration.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>

namespace tavrin::store {
namespace {

std::string element(uint64_t id, const std::string& body) {
  std::string out;
  // An EBML ID carries its own length marker, so it is written in as many bytes as its value
  // fills: 0x4489 gives 44 89, 0x1549A966 gives four bytes.
  int length = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
  for (int i = length - 1; i >= 0; --i) out += static_cast<char>((id >> (8 * i)) & 0xff);
  out += static_cast<char>(0x80 | body.size());  // bodies here stay under 127 bytes
  return out + body;
}

// Big-endian at a fixed width, leading zeros kept, so the size of an element doesn't depend on the
// value in it.
std::string unsignedBody(uint64_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  return out;
}

std::string floatBody(double value) { return unsignedBody(std::bit_cast<uint64_t>(value), 8); }

const std::string kEbml = element(0x1A45DFA3, element(0x4282, "webm"));
const std::string kCluster = element(0x1F43B675, element(0xE7, unsignedBody(0, 1)) + element(0xA3, "frame"));

// A Segment of unknown size, as a browser's recorder writes it while it runs.
std::string recorderFile(const std::string& info) {
  // Four ID bytes, then an eight-byte size: 01 marks the width, and value bits all set mean
  // unknown.
  return kEbml + std::string("\x18\x53\x80\x67\x01\xff\xff\xff\xff\xff\xff\xff", 12) + element(0x1549A966, info) +
         element(0x1654AE6B, "tracks") + kCluster;
}

// Reads the Duration and TimecodeScale back with an independent walk.
struct InfoValues {
  std::optional<double> duration;
  std::optional<uint64_t> scale;
};

InfoValues readInfo(const std::string& file) {
  size_t at = file.find(std::string("\x15\x49\xA9\x66", 4));
  InfoValues values;
  if (at == std::string::npos) return values;
  // The pattern includes the size byte 88, so only a duration stored as an eight-byte float is
  // found; otherwise the field stays empty.
  size_t duration = file.find(std::string("\x44\x89\x88", 3), at);
  if (duration != std::string::npos) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<uint8_t>(file[duration + 3 + i]);
    values.duration = std::bit_cast<double>(bits);
  }
  // Likewise 83 matches only a three-byte scale, such as 0F 42 40 for 1000000.
  size_t scale = file.find(std::string("\x2A\xD7\xB1\x83", 4), at);
  if (scale != std::string::npos) {
    uint64_t value = 0;
    for (int i = 0; i < 3; ++i) value = (value << 8) | static_cast<uint8_t>(file[scale + 4 + i]);
    values.scale = value;
  }
  return values;
}

TEST(WebmDuration, AddsTheDurationARecorderLeftOut) {
  std::string file = recorderFile(element(0x2AD7B1, unsignedBody(1000000, 3)) + element(0x4D80, "recorder"));
  std::string fixed = fixWebmDuration(file, 12500);
  InfoValues info = readInfo(fixed);
  EXPECT_EQ(info.duration, 12500.0);
  EXPECT_EQ(info.scale, 1000000u);
  EXPECT_NE(fixed.find("recorder"), std::string::npos);
  EXPECT_EQ(fixed.substr(fixed.size() - kCluster.size()), kCluster);  // the audio itself is untouched
}

TEST(WebmDuration, ReplacesAZeroDurationAndSetsTheScale) {
  // The old scale of 1000 takes two bytes, which readInfo would not match, so the check passes
  // only once a three-byte scale is there.
  std::string file = recorderFile(element(0x2AD7B1, unsignedBody(1000, 2)) + element(0x4489, floatBody(0)));
  InfoValues info = readInfo(fixWebmDuration(file, 3000));
  EXPECT_EQ(info.duration, 3000.0);
  EXPECT_EQ(info.scale, 1000000u);
}

TEST(WebmDuration, KeepsTheFileWhenItHasADurationOrCannotBeRead) {
  std::string timed = recorderFile(element(0x4489, floatBody(900)));
  EXPECT_EQ(fixWebmDuration(timed, 3000), timed);
  // In order: empty, another container's signature, a header alone, a Cluster with no Segment
  // around it, and a file cut two bytes into the ID of Info.
  for (const std::string& unreadable : {std::string(), std::string("OggS\0\0\0", 7), kEbml, kEbml + kCluster,
                                        recorderFile("").substr(0, kEbml.size() + 14)})
    EXPECT_EQ(fixWebmDuration(unreadable, 3000), unreadable);
}

TEST(WebmDuration, AKnownSegmentSizeAndSeekPositionsFollowTheGrowth) {
  std::string info = element(0x1549A966, element(0x4D80, "recorder"));
  std::string tracks = element(0x1654AE6B, "tracks");
  // SeekHead: Info at 0x10, Tracks right after Info (positions from the segment's data start).
  auto seek = [](uint64_t id, uint64_t position) {
    return element(0x4DBB, element(0x53AB, unsignedBody(id, 4)) + element(0x53AC, unsignedBody(position, 2)));
  };
  // A first pass with zero positions only measures the SeekHead. Positions are always two bytes,
  // so the second pass has the same size: 35 bytes, which puts Info at 35 and Tracks at 35 + 16 =
  // 51.
  std::string seekHeadBody = seek(0x1549A966, 0) + seek(0x1654AE6B, 0);
  size_t seekHeadSize = element(0x114D9B74, seekHeadBody).size();
  seekHeadBody = seek(0x1549A966, seekHeadSize) + seek(0x1654AE6B, seekHeadSize + info.size());
  std::string body = element(0x114D9B74, seekHeadBody) + info + tracks + kCluster;
  std::string file = kEbml + element(0x18538067, body);

  std::string fixed = fixWebmDuration(file, 4000);
  EXPECT_EQ(readInfo(fixed).duration, 4000.0);
  size_t growth = fixed.size() - file.size();
  // The segment's size now covers the grown body: it ends exactly at the file's end.
  size_t segmentData = kEbml.size() + 4 + 8;
  // The one-byte size has become an eight-byte one; the leading 01 holds no value bits, so the
  // loop reads the seven bytes after it.
  EXPECT_EQ(static_cast<uint8_t>(fixed[kEbml.size() + 4]), 0x01);
  uint64_t segmentSize = 0;
  for (int i = 1; i < 8; ++i) segmentSize = (segmentSize << 8) | static_cast<uint8_t>(fixed[kEbml.size() + 4 + i]);
  EXPECT_EQ(segmentData + segmentSize, fixed.size());
  // The Tracks entry of the SeekHead points at Tracks again.
  size_t tracksAt = fixed.find(tracks);
  // Searching from the end finds the second Seek entry, the one for Tracks.
  size_t lastPosition = fixed.rfind(std::string("\x53\xAC\x82", 3));
  uint64_t position =
      (static_cast<uint8_t>(fixed[lastPosition + 3]) << 8) | static_cast<uint8_t>(fixed[lastPosition + 4]);
  EXPECT_EQ(segmentData + position, tracksAt);
  EXPECT_GT(growth, 0u);
}

}  // namespace
}  // namespace tavrin::store
