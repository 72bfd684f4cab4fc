#pragma once

#include <string>

namespace tavrin::testing {

// A full half-second PCM block at 24000 Hz whose bytes depend on its
// sequence, so a block stored twice or out of place shows in the file.
inline std::string pcmBlock(int sequence) {
  std::string bytes(24000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((sequence * 131 + i * 7) & 0xff);
  return bytes;
}

}  // namespace tavrin::testing
