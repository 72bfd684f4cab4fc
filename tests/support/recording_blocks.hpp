#pragma once

#include <string>

#include "core/common/json.hpp"

namespace tavrin::testing {

// A recording header as the recorder creates it, with no block stored yet.
inline Json recordingHeader(const std::string& id, const std::string& examSessionId, double startedAt,
                            const std::string& question = "Where do you live?", int part = 1) {
  return {{"sessionId", id},
          {"examSessionId", examSessionId},
          {"part", part},
          {"questionId", std::to_string(part) + ":0"},
          {"question", question},
          {"startedAt", startedAt},
          {"updatedAt", startedAt},
          {"status", "recording"},
          {"mimeType", "audio/wav"},
          {"sampleRate", 24000},
          {"timeslice", 500},
          {"lastSequence", -1},
          {"duration", 0},
          {"bytes", 0}};
}

// A full half-second PCM block at 24000 Hz whose bytes depend on its
// sequence, so a block stored twice or out of place shows in the file.
inline std::string pcmBlock(int sequence) {
  std::string bytes(24000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((sequence * 131 + i * 7) & 0xff);
  return bytes;
}

}  // namespace tavrin::testing
