#include "core/productive/work_store.hpp"

#include <cmath>

#include "core/productive/recording_entries.hpp"
#include "core/productive/speaking_move.hpp"
#include "core/productive/speaking_view.hpp"
#include "core/productive/work_paper.hpp"
#include "core/productive/work_session_check.hpp"
#include "core/store/random_id.hpp"
#include "core/store/recording_session.hpp"
#include "core/store/session_history.hpp"

namespace tavrin::productive {

using store::field;

namespace {

// A field removed by a null, so that a cleared value is absent from the
// stored copy rather than stored as null.
void layOver(Json& session, const Json& fields) {
  for (const auto& [key, value] : fields.items()) {
    if (value.is_null()) {
      session.erase(key);
    } else {
      session[key] = value;
    }
  }
}

Result<Unit> refuseInvalid(const Json& session) {
  store::StoredFaults faults = workSessionFaults(session);
  if (faults.empty()) return Unit{};
  return Failure::error("The work session would not be valid: " + faults.joined());
}

bool isFinished(const Json& session) {
  auto it = session.find("finished");
  return it != session.end() && *it == true;
}

}  // namespace

Result<Unit> checkStoredWorkSession(const Json& stored) {
  if (stored.is_null()) return Unit{};
  return validateWorkSession(stored);
}

WorkStore::WorkStore(store::LocalStore& store, store::Journal& journal, store::RecordingStore& recordings,
                     Clocks clocks, LibraryCleanup cleanLibrary)
    : store_(store),
      journal_(journal),
      recordings_(recordings),
      record_(store, journal, kWorkSessionName),
      clocks_(clocks),
      cleanLibrary_(std::move(cleanLibrary)) {
  std::lock_guard lock(mutex_);
  publish();
}

Json WorkStore::stateJson() {
  Json state = Json::object();
  state["hydrated"] = hydrated_;
  state["session"] = session_ ? *session_ : Json(nullptr);
  // Published with every change, so that whatever the Speaking screen draws
  // of a question follows the session it came from.
  state["speaking"] = session_ ? speakingView(*session_) : Json(nullptr);
  state["writing"] = writingView();
  return state;
}

Json WorkStore::writingView() {
  if (!session_ || (*session_)["kind"] != "writing") return nullptr;
  const Json& essays = (*session_)["essays"];
  Json counts = Json::array();
  for (std::size_t task = 0; task < essayCounts_.size(); ++task)
    counts.push_back(essayCounts_[task].count(essays[task].get_ref<const std::string&>()));
  return Json{{"wordCounts", std::move(counts)}};
}

// Only operations holding mutex_ publish, so the current snapshot is the one
// just published. The state's text is written once here, around the
// session's own text when the caller has it, and serves every answer and
// watcher of this version.
WorkStore::Snapshot WorkStore::publish(const std::string* sessionText) {
  Json state = stateJson();
  std::shared_ptr<const std::string> text = stateText(state, "session", sessionText);
  published_.publish(std::move(state), std::move(text));
  return published_.current();
}

bool WorkStore::running() const { return session_ && !isFinished(*session_); }

WorkStore::Snapshot WorkStore::commit(Json session) {
  // One text for the journal, the queued record and the published state.
  std::string text = jsonText(session);
  record_.saveText(text);
  session_ = std::move(session);
  return publish(&text);
}

Result<WorkStore::Snapshot> WorkStore::start(Json session, const Json& paper, const Json& options, double durationMs,
                                             std::optional<Timeline> timeline) {
  if (!options.is_object()) return Failure::error("The argument options must be an object.");
  std::lock_guard lock(mutex_);
  TAVRIN_TRY(hydration_.allowsNewSession());
  double now = static_cast<double>(clocks_.exam.clockNow());
  // Written in the order of the record's fields; the variant's own fields come in `session`.
  Json built = Json::object();
  built["id"] = store::randomUuid();
  built["kind"] = session["kind"];
  built["mode"] = "practice";
  built["paper"] = paper;
  session.erase("kind");
  built.update(session);
  built["startedAt"] = store::numberJson(now);
  built["lastSeen"] = store::numberJson(now);
  built["endsAt"] = store::numberJson(now + durationMs);
  built["finished"] = false;
  built["untimed"] = false;
  layOver(built, options);
  if (timeline) {
    built["startedAt"] = store::numberJson(timeline->startedAt);
    built["endsAt"] = store::numberJson(timeline->endsAt);
  }
  TAVRIN_TRY(refuseInvalid(built));
  if (timeline) {
    // Awaited under the lock, so no later change can be queued before it. A
    // failed write leaves the state as it was; the save state shows why.
    TAVRIN_TRY(record_.saveNow(built));
    hydrated_ = true;
    session_ = std::move(built);
    return publish();
  }
  hydrated_ = true;
  return commit(std::move(built));
}

Result<WorkStore::Snapshot> WorkStore::startWriting(const Json& paper, const Json& options) {
  return startWriting(paper, options, std::nullopt);
}

Result<WorkStore::Snapshot> WorkStore::startWritingStage(const Json& paper, const Json& options, double startedAt,
                                                         double endsAt) {
  return startWriting(paper, options, Timeline{startedAt, endsAt});
}

Result<WorkStore::Snapshot> WorkStore::startWriting(const Json& paper, const Json& options,
                                                    std::optional<Timeline> timeline) {
  Json session = {{"kind", "writing"}, {"essays", Json::array({"", ""})}, {"activeTask", 0}};
  const Json* mode = options.is_object() ? field(options, "mode") : nullptr;
  // A mock gives Writing its full hour whatever the paper says.
  double seconds = mode && *mode == "mock" ? 3600 : writingDurationSeconds(paper);
  return start(std::move(session), paper, options, 1000 * seconds, timeline);
}

Result<WorkStore::Snapshot> WorkStore::startSpeaking(const Json& paper, const Json& options) {
  Json session = {
      {"kind", "speaking"}, {"stage", "part1"}, {"questionIndex", 0}, {"notes", ""}, {"recordings", Json::array()}};
  // Part 1's five minutes; the later stages set their own end.
  return start(std::move(session), paper, options, 300000);
}

Result<WorkStore::Snapshot> WorkStore::update(const Json& patch) {
  if (!patch.is_object()) return Failure::error("The argument patch must be an object.");
  std::lock_guard lock(mutex_);
  if (!running()) return published_.current();
  Json merged = *session_;
  layOver(merged, patch);
  TAVRIN_TRY(refuseInvalid(merged));
  return commit(std::move(merged));
}

WorkStore::Snapshot WorkStore::pause() {
  std::lock_guard lock(mutex_);
  if (!running()) return published_.current();
  const Json& current = *session_;
  if (current["mode"] != "practice" || current["kind"] != "writing") return published_.current();
  double now = static_cast<double>(clocks_.exam.clockNow());
  Json changed = current;
  auto pausedAt = changed.find("pausedAt");
  if (pausedAt == changed.end() || !pausedAt->is_number()) {
    changed["pausedAt"] = store::numberJson(now);
  } else {
    // The paused span is not charged to the candidate.
    changed["endsAt"] = store::numberJson(changed["endsAt"].get<double>() + (now - pausedAt->get<double>()));
    changed.erase("pausedAt");
  }
  return commit(std::move(changed));
}

Result<WorkStore::Snapshot> WorkStore::finish() {
  std::lock_guard lock(mutex_);
  if (!running()) return published_.current();
  return finishRunning();
}

Result<WorkStore::Snapshot> WorkStore::moveOn() {
  std::lock_guard lock(mutex_);
  if (!running() || (*session_)["kind"] != "speaking") return published_.current();
  std::optional<Json> patch = speakingMove(*session_, static_cast<double>(clocks_.exam.clockNow()));
  if (!patch) return finishRunning();
  Json moved = *session_;
  layOver(moved, *patch);
  return commit(std::move(moved));
}

void WorkStore::noteRecording(const store::RecordingSession& header) {
  std::lock_guard lock(mutex_);
  if (!running()) return;
  const Json& current = *session_;
  if (current["kind"] != "speaking" || current["id"] != header.examSessionId) return;
  Json noted = current;
  noted["recordings"] = withRecordingNoted(current["recordings"], header);
  if (!refuseInvalid(noted).ok()) return;
  commit(std::move(noted));
}

Result<WorkStore::Snapshot> WorkStore::finishRunning() {
  Json finished = *session_;
  finished["finished"] = true;
  finished["completedAt"] = store::numberJson(static_cast<double>(clocks_.exam.clockNow()));
  // History first: a crash between the two writes leaves the session
  // unfinished in the journal, and the next finish writes both again.
  TAVRIN_TRY(store::writeHistoryEntry(store_, finished["id"].get<std::string>(), finished["kind"],
                                      clocks_.wall.wallMilliseconds(), Json{{"work", finished}}));
  TAVRIN_TRY(store_.putRecord(kWorkSessionName, finished));
  TAVRIN_TRY(journal_.remove(kWorkSessionName));
  session_ = std::move(finished);
  return publish();
}

Result<WorkStore::Snapshot> WorkStore::hydrateWorkSession() {
  TAVRIN_TRY(hydration_.run([this] { return recover(); }));
  return state();
}

Result<Unit> WorkStore::recover() {
  if (cleanLibrary_) TAVRIN_TRY(cleanLibrary_());
  TAVRIN_TRY(recordings_.recoverRecordings());

  std::optional<Json> found = TAVRIN_TRY(record_.load());
  if (found && found->is_null()) found.reset();

  std::lock_guard lock(mutex_);
  if (found) {
    if (Result<Unit> valid = checkStoredWorkSession(*found); !valid.ok()) return hydration_.refuse(valid.failure());
    Json session = std::move(*found);
    bool finished = isFinished(session);
    if (session["kind"] == "speaking") {
      auto headers = TAVRIN_TRY(recordings_.recordingsForExam(session["id"].get<std::string>()));
      session["recordings"] = rebuildRecordings(session["recordings"], headers);
      session.erase("recordingStartedAt");
      session.erase("recordingId");
      if (!finished) (void)journal_.put(kWorkSessionName, session);
      TAVRIN_TRY(store_.putRecord(kWorkSessionName, session));
    }
    // A mock ended by a clock set back is stored at once, so the incident
    // reaches history even if the application is closed before the next change.
    if (!finished && store::applyClockRollback(session, clocks_.exam, kClockRollbackIncident)) record_.save(session);
    session_ = std::move(session);
  } else {
    session_.reset();
  }
  hydrated_ = true;
  publish();
  return Unit{};
}

}  // namespace tavrin::productive
