// A Writing or Speaking session driven through the engine's operations until
// the process is killed. It prints a number once the operation that stored it
// has returned, so the crash test knows exactly what the engine promised.
// Usage: tavrin_work_child DATA_FOLDER writing   — prints n after update n of the essay
//        tavrin_work_child DATA_FOLDER speaking  — prints "id <session id>", then
//                                                  the sequence of each stored block
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "api/dispatcher.hpp"
#include "core/common/json_reader.hpp"
#include "core/engine.hpp"
#include "tests/support/recording_blocks.hpp"
#include "tests/support/work_essay.hpp"

namespace {

using tavrin::Json;

tavrin::api::Dispatcher* dispatcher = nullptr;

Json call(const std::string& operation, const Json& arguments, std::string body = "",
          std::map<std::string, std::string> query = {}) {
  tavrin::api::Request request{operation, body.empty() ? arguments.dump() : std::move(body), std::move(query)};
  tavrin::api::Response response = dispatcher->handle(request);
  if (response.status != 200) {
    std::fprintf(stderr, "%s: %s\n", operation.c_str(), response.body.c_str());
    std::exit(1);
  }
  return tavrin::readJson(response.body).value()["value"];
}

Json writingPaper() { return {{"title", "Crash"}, {"tasks", {{{"prompt", "One"}}, {{"prompt", "Two"}}}}}; }

Json speakingPaper() {
  return {{"title", "Crash"}, {"part1", {"Where do you live?"}}, {"cueCard", "Describe a place."}, {"part3", {"Why?"}}};
}

void write() {
  call("work.startWriting", {{"paper", writingPaper()}, {"options", {{"mode", "mock"}}}});
  for (int n = 0; n < 1'000'000; ++n) {
    call("work.update", {{"patch", {{"essays", {tavrin::testing::essayAfter(n), "Task two " + std::to_string(n)}}}}});
    std::printf("%d\n", n);
    std::fflush(stdout);
  }
}

// What the recorder does: the header, the session's note of the recording in
// progress, then each block, whose append also updates the session's entry.
void speak() {
  Json session =
      call("work.startSpeaking", {{"paper", speakingPaper()}, {"options", {{"mode", "practice"}}}})["state"]["session"];
  std::string id = session["id"];
  std::string recording = "recording-of-" + id;
  double startedAt = 1'700'000'000'000;
  call("createRecording", {{"header", tavrin::testing::recordingHeader(recording, id, startedAt)}});
  call("work.update", {{"patch", {{"recordingStartedAt", startedAt}, {"recordingId", recording}}}});
  std::printf("id %s\n", id.c_str());
  std::fflush(stdout);
  for (int sequence = 0; sequence < 1'000'000; ++sequence) {
    call("appendRecordingChunk", Json(), tavrin::testing::pcmBlock(sequence),
         {{"sessionId", recording},
          {"sequence", std::to_string(sequence)},
          {"timestamp", std::to_string(startedAt + 500 * (sequence + 1))},
          {"duration", "0.5"},
          {"endTime", std::to_string(0.5 * (sequence + 1))}});
    std::printf("%d\n", sequence);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tavrin_work_child DATA_FOLDER writing|speaking\n");
    return 2;
  }
  tavrin::Engine engine(argv[1]);
  tavrin::api::Dispatcher operations(engine);
  dispatcher = &operations;
  if (std::string(argv[2]) == "writing") {
    write();
  } else {
    speak();
  }
  return 0;
}
