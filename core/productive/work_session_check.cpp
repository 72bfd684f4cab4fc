#include "core/productive/work_session_check.hpp"

#include <cmath>

#include "core/productive/work_paper.hpp"

namespace tavrin::productive {

namespace {

void checkWriting(const Json& session, FaultPaths& faults) {
  const Json* essays = field(session, "essays");
  if (!essays || !essays->is_array() || essays->size() != 2) {
    faults.add("essays");
  } else {
    for (size_t i = 0; i < 2; ++i)
      if (!(*essays)[i].is_string()) faults.add(FaultPaths::join("essays", i));
  }
  const Json* task = field(session, "activeTask");
  if (!task || !task->is_number() || !(task->get<double>() == 0 || task->get<double>() == 1)) faults.add("activeTask");
}

void checkRecording(const Json& recording, const std::string& at, FaultPaths& faults) {
  if (!recording.is_object()) {
    faults.add(at);
    return;
  }
  faults.string(recording, "id", at);
  faults.string(recording, "question", at);
  faults.number(recording, "part", at);
  faults.string(recording, "asset", at);
  faults.number(recording, "startedAt", at);
  faults.number(recording, "duration", at);
}

void checkSpeaking(const Json& session, FaultPaths& faults) {
  faults.oneOf(session, "stage", "", {"part1", "prep", "part2", "part3", "done"});
  const Json* index = field(session, "questionIndex");
  bool wholeIndex = index && index->is_number() && std::isfinite(index->get<double>()) &&
                    index->get<double>() >= 0 && std::trunc(index->get<double>()) == index->get<double>();
  if (!wholeIndex) faults.add("questionIndex");
  faults.string(session, "notes", "");
  const Json* recordings = field(session, "recordings");
  if (!recordings || !recordings->is_array()) {
    faults.add("recordings");
    return;
  }
  for (size_t i = 0; i < recordings->size(); ++i)
    checkRecording((*recordings)[i], FaultPaths::join("recordings", i), faults);
}

}  // namespace

FaultPaths workSessionFaults(const Json& session) {
  FaultPaths faults;
  if (!session.is_object()) {
    faults.add("(root)");
    return faults;
  }
  faults.string(session, "id", "");
  faults.oneOf(session, "mode", "", {"practice", "mock"});
  faults.number(session, "startedAt", "");
  faults.number(session, "lastSeen", "");
  faults.number(session, "endsAt", "");
  faults.boolean(session, "untimed", "");
  // The kind selects the variant; without a known kind there is no variant to check.
  if (!faults.oneOf(session, "kind", "", {"writing", "speaking"})) return faults;
  faults.boolean(session, "finished", "");
  bool writing = session["kind"] == "writing";
  const Json* paper = field(session, "paper");
  if (!paper) {
    faults.add("paper");
  } else if (writing) {
    checkWritingPaper(*paper, "paper", faults);
  } else {
    checkSpeakingPaper(*paper, "paper", faults);
  }
  if (writing) {
    checkWriting(session, faults);
  } else {
    checkSpeaking(session, faults);
  }
  return faults;
}

Result<Unit> validateWorkSession(const Json& session) {
  FaultPaths faults = workSessionFaults(session);
  if (faults.empty()) return Unit{};
  return Failure::error(kStoredDataInvalid + faults.joined());
}

}  // namespace tavrin::productive
