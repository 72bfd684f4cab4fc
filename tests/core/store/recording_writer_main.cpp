// Appends recording blocks until it is killed, printing each block's sequence
// once the store has reported it durable. The crash test reads that output to
// know exactly which blocks the store promised to keep.
// Usage: tavrin_recording_writer DATA_FOLDER RECORDING_ID
#include <cstdio>

#include "core/engine.hpp"
#include "tests/support/recording_blocks.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tavrin_recording_writer DATA_FOLDER RECORDING_ID\n");
    return 2;
  }
  tavrin::Engine engine(argv[1]);
  tavrin::store::RecordingSession header;
  header.sessionId = argv[2];
  header.examSessionId = "crash-test";
  header.part = 1;
  header.questionId = "1:0";
  header.question = "Where do you live?";
  header.startedAt = header.updatedAt = 1700000000000;
  header.status = "recording";
  header.mimeType = "audio/wav";
  header.sampleRate = 24000;
  if (auto created = engine.recordings().createRecording(header); !created.ok()) {
    std::fprintf(stderr, "%s\n", created.failure().message.c_str());
    return 1;
  }
  for (int sequence = 0; sequence < 100000; ++sequence) {
    tavrin::store::RecordingChunk chunk{argv[2],
                                        sequence,
                                        1700000000000.0 + 500 * (sequence + 1),
                                        0.5,
                                        0.5 * (sequence + 1),
                                        tavrin::testing::pcmBlock(sequence)};
    if (auto appended = engine.recordings().appendRecordingChunk(chunk); !appended.ok()) {
      std::fprintf(stderr, "%s\n", appended.failure().message.c_str());
      return 1;
    }
    std::printf("%d\n", sequence);
    std::fflush(stdout);
  }
  return 0;
}
