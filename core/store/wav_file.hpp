#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrin::store {

// The largest data size whose RIFF size field (data + 36) still fits in 32 bits.
inline constexpr uint64_t kMaxWavDataBytes = 4294967259ull;

// The sample rates a recording may declare: from telephone quality to the
// highest rate audio hardware offers. Anything else is a damaged header.
inline constexpr uint32_t kLowestSampleRate = 8000;
inline constexpr uint32_t kHighestSampleRate = 192000;

// The rate as the header's 32-bit field, when `rate` is a whole number of
// frames per second within the range above.
std::optional<uint32_t> wavSampleRate(double rate);

// The 44-byte header of a mono 16-bit PCM WAV file holding `dataBytes` bytes
// of samples, all numbers little-endian.
std::string wavHeader(uint32_t dataBytes, uint32_t sampleRate);

}  // namespace tavrin::store
