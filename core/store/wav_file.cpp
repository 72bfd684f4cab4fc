/*
 * Writes the numbers of a WAV header lowest byte first by shifting, so the result does not depend
 * on the machine's byte order, and checks a sample rate before it becomes a field.
 */
#include "core/store/wav_file.hpp"

#include "core/common/numbers.hpp"

namespace tavrin::store {

namespace {

void put32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

void put16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>(value >> 8);
}

}  // namespace

std::optional<uint32_t> wavSampleRate(double rate) {
  std::optional<int64_t> whole = exactWholeNumber(rate);
  if (!whole || *whole < kLowestSampleRate || *whole > kHighestSampleRate) return std::nullopt;
  return static_cast<uint32_t>(*whole);
}

std::string wavHeader(uint32_t dataBytes, uint32_t sampleRate) {
  std::string header;
  header.reserve(44);
  header += "RIFF";
  // Counts what follows this field, 44 - 8 = 36 header bytes and the samples: 1000 gives 1036. A
  // dataBytes above kMaxWavDataBytes would wrap around.
  put32(header, dataBytes + 36);
  header += "WAVE";
  header += "fmt ";
  put32(header, 16);  // size of the format block
  put16(header, 1);   // PCM
  put16(header, 1);   // mono
  put32(header, sampleRate);
  put32(header, 2 * sampleRate);  // bytes per second
  put16(header, 2);               // bytes per frame
  put16(header, 16);              // bits per sample
  header += "data";
  put32(header, dataBytes);
  return header;
}

}  // namespace tavrin::store
