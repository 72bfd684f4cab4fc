#pragma once

#include <cstdint>
#include <string>

namespace tavrin::store {

// The largest data size whose RIFF size field (data + 36) still fits in 32 bits.
inline constexpr uint64_t kMaxWavDataBytes = 4294967259ull;

// The 44-byte header of a mono 16-bit PCM WAV file holding `dataBytes` bytes
// of samples, all numbers little-endian.
std::string wavHeader(uint32_t dataBytes, uint32_t sampleRate);

}  // namespace tavrin::store
