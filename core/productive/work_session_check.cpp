/*
 * Checks a whole work session: first the fields both kinds share, then the paper and the fields of
 * the kind it names. WorkStore applies these rules to a session it starts or patches and again to
 * the one it loads at recovery, so a stricter rule here also makes recovery refuse sessions stored
 * earlier.
 */
#include "core/productive/work_session_check.hpp"

#include <cmath>

#include "core/productive/work_paper.hpp"

namespace tavrin::productive {

using store::field;

namespace {

void checkWriting(const Json& session, store::StoredFaults& faults) {
  const Json* essays = field(session, "essays");
  // WorkStore::writingView takes both essays as strings without testing them, so it relies on this
  // rule. The size is settled before the loop indexes entries 0 and 1.
  if (!essays || !essays->is_array() || essays->size() != 2) {
    faults.add("essays");
  } else {
    for (size_t i = 0; i < 2; ++i)
      if (!(*essays)[i].is_string()) faults.add(store::StoredFaults::join("essays", i));
  }
  const Json* task = field(session, "activeTask");
  // Compared by value, so 1.0 passes and 0.5 fails.
  if (!task || !task->is_number() || !(task->get<double>() == 0 || task->get<double>() == 1)) faults.add("activeTask");
}

void checkRecording(const Json& recording, const std::string& at, store::StoredFaults& faults) {
  if (!recording.is_object()) {
    faults.add(at);
    return;
  }
  faults.text(recording, "id", at);
  faults.text(recording, "question", at);
  faults.finiteNumber(recording, "part", at);
  faults.text(recording, "asset", at);
  faults.finiteNumber(recording, "startedAt", at);
  faults.finiteNumber(recording, "duration", at);
}

void checkSpeaking(const Json& session, store::StoredFaults& faults) {
  faults.oneOf(session, "stage", "", {"part1", "prep", "part2", "part3", "done"});
  const Json* index = field(session, "questionIndex");
  // Accepts 0 and 2.0 but not -1 or 2.5. There is no upper bound here: the index is not compared
  // with the paper's question lists.
  bool wholeIndex = index && index->is_number() && std::isfinite(index->get<double>()) && index->get<double>() >= 0 &&
                    std::trunc(index->get<double>()) == index->get<double>();
  if (!wholeIndex) faults.add("questionIndex");
  faults.text(session, "notes", "");
  const Json* recordings = field(session, "recordings");
  if (!recordings || !recordings->is_array()) {
    faults.add("recordings");
    return;
  }
  for (size_t i = 0; i < recordings->size(); ++i)
    checkRecording((*recordings)[i], store::StoredFaults::join("recordings", i), faults);
}

}  // namespace

store::StoredFaults workSessionFaults(const Json& session) {
  store::StoredFaults faults;
  if (!session.is_object()) {
    faults.add("(root)");
    return faults;
  }
  faults.text(session, "id", "");
  faults.oneOf(session, "mode", "", {"practice", "mock"});
  faults.finiteNumber(session, "startedAt", "");
  faults.finiteNumber(session, "lastSeen", "");
  faults.finiteNumber(session, "endsAt", "");
  faults.boolean(session, "untimed", "");
  // The kind selects the variant; without a known kind there is no variant to check.
  if (!faults.oneOf(session, "kind", "", {"writing", "speaking"})) return faults;
  faults.boolean(session, "finished", "");
  // Indexing a const object needs the key to exist, which the return above guarantees. That return
  // also means a session of unknown kind gets no report on its paper or its finished field.
  bool writing = session["kind"] == "writing";
  const Json* paper = field(session, "paper");
  // A missing paper is one fault, and the variant's own fields are still checked below.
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
  store::StoredFaults faults = workSessionFaults(session);
  if (faults.empty()) return Unit{};
  return store::storedDataInvalid(faults);
}

}  // namespace tavrin::productive
