#pragma once

#include <memory>
#include <string>

#include "tests/support/recording_blocks.hpp"
#include "tests/support/store_fixture.hpp"
#include "tests/support/work_papers.hpp"

namespace tavrin::testing {

// The work-session operations on a real engine and data folder, with the
// engine's clock in the test's hands; `restart` is a new engine on the same
// folder, as after the application was closed or killed.
class WorkFixture : public StoreFixture {
 protected:
  WorkFixture() { handMovedClock_ = true; }
  void restart() { open(); }

  // The state a work operation left, {hydrated, session}; every one of them
  // answers {version, state}.
  Json state(const std::string& operation, const Json& arguments = Json::object()) {
    Json answer = value(operation, arguments);
    EXPECT_TRUE(answer.contains("version") && answer["version"].is_number_unsigned()) << operation << ": " << answer;
    return answer["state"];
  }
  Json session() { return state("work.state")["session"]; }
  Json stored() { return value("getRecord", {{"key", "work.session"}}); }
  Json journal() { return value("readJournal", {{"name", "work.session"}}); }

  Json recordingHeader(const std::string& id, const std::string& examSessionId, double startedAt,
                       const std::string& question = "Where do you live?") {
    return tavrin::testing::recordingHeader(id, examSessionId, startedAt, question);
  }
  // Appends half-second blocks `first` … `first + count - 1`; answers the last header.
  Json appendBlocks(const std::string& id, int first, int count) {
    Answer answer;
    for (int sequence = first; sequence < first + count; ++sequence) {
      answer = callRaw("appendRecordingChunk", std::string(24000, static_cast<char>(sequence)),
                       {{"sessionId", id},
                        {"sequence", std::to_string(sequence)},
                        {"timestamp", std::to_string(1'700'000'000'000 + 500 * sequence)},
                        {"duration", "0.5"},
                        {"endTime", std::to_string(0.5 * (sequence + 1))}});
      EXPECT_TRUE(answer.ok()) << answer.error();
    }
    return answer.value;
  }
};

}  // namespace tavrin::testing
