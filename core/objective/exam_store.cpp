#include "core/objective/exam_store.hpp"

#include <algorithm>

#include "core/content/key_schema.hpp"
#include "core/content/paper_schema.hpp"
#include "core/library/history_review.hpp"
#include "core/objective/exam_report.hpp"
#include "core/objective/mark_objective.hpp"
#include "core/objective/passage_marks.hpp"
#include "core/objective/report_display.hpp"
#include "core/objective/target_band.hpp"
#include "core/objective/time_spent.hpp"
#include "core/objective/time_spent_display.hpp"
#include "core/objective/validate_stored_session.hpp"
#include "core/store/random_id.hpp"
#include "core/store/session_history.hpp"

namespace tavrin::objective {

namespace {

const char* phaseName(int phase) {
  // The order must match the enumerators of Phase, whose value is the index.
  static const char* const kNames[] = {"idle", "running", "finished"};
  return kNames[phase];
}

// Marking reads validated documents. A session's paper and key were
// validated when it started or was loaded, so this only restores defaults
// the stored copy may leave implicit.
Json validated(const Json& document, content::ValidationResult (*validate)(const Json&)) {
  content::ValidationResult result = validate(document);
  return result.ok ? std::move(result.value) : document;
}

}  // namespace

Result<Unit> checkStoredExamSession(const Json& stored) {
  if (stored.is_null()) return Unit{};
  return validateStoredSession(stored, "objective");
}

Json lastResultSession(const Json& lastResult) {
  return lastResult.is_object() && lastResult.contains("session") ? lastResult["session"] : Json();
}

Result<Unit> checkStoredLastResult(const Json& stored) {
  if (stored.is_null()) return Unit{};
  return validateStoredSession(lastResultSession(stored), "objective");
}

ExamStore::ExamStore(store::LocalStore& store, store::Journal& journal, store::PreferenceStore& preferences,
                     store::ExamClock& clock, store::TimeSource& time, LibraryCleanup cleanLibrary,
                     std::chrono::milliseconds frequentSaveHold)
    : store_(store),
      journal_(journal),
      preferenceStore_(preferences),
      clock_(clock),
      time_(time),
      cleanLibrary_(std::move(cleanLibrary)),
      record_(store, journal, kExamSessionName, frequentSaveHold) {
  // Publishes a first state, idle and not hydrated, so that state() has something to return before
  // loading.
  std::lock_guard lock(mutex_);
  publish();
}

Json ExamStore::stateJson() const {
  Json state = Json::object();
  state["hydrated"] = hydrated_;
  state["phase"] = phaseName(static_cast<int>(phase_));
  state["session"] = session_ ? *session_ : Json(nullptr);
  state["report"] = report_;
  state["endedBy"] = endedBy_;
  state["contrast"] = preferences_.contrast;
  state["textSize"] = preferences_.textSize;
  state["splitRatio"] = preferences_.splitRatio;
  state["targetBand"] = preferences_.targetBand ? Json(*preferences_.targetBand) : Json(nullptr);
  // Worked out at each publication, never stored: the stored report stays
  // exactly the marked one, and a last result stored by an older version
  // shows the same: the band's text, each row's place and prompt in the
  // paper (as the history's review finds them), and the band against the
  // chosen target.
  Json display = reportDisplay(report_);
  if (display.is_object()) {
    bool hasTest = session_ && session_->is_object() && session_->contains("test");
    display["questions"] = hasTest ? library::reviewedQuestions(session_->at("test"), report_) : Json::array();
    std::optional<double> target = targetBandOf(state["targetBand"]);
    bool hasBand = report_.contains("band") && report_.at("band").is_number();
    display["target"] = target && hasBand ? targetDisplay(report_.at("band").get<double>(), *target) : Json();
    display["timeSpent"] = session_ ? timeSpentDisplay(*session_, report_) : Json();
  }
  state["reportDisplay"] = std::move(display);
  return state;
}

ExamStore::Snapshot ExamStore::publish(const std::string* sessionText) {
  Json state = stateJson();
  std::shared_ptr<const std::string> text = stateText(state, "session", sessionText);
  published_.publish(std::move(state), std::move(text));
  return published_.current();
}

void ExamStore::waitForSubmission(std::unique_lock<std::mutex>& lock) {
  // The wait releases the mutex, which submit needs to take again in order to finish.
  submissionEnded_.wait(lock, [this] { return !submitting_; });
}

std::int64_t ExamStore::markStamp() {
  // Strictly increasing even if the wall clock stands still or goes back: after 1000, a reading of
  // 1000 or 990 gives 1001.
  lastStamp_ = std::max(time_.wallMilliseconds(), lastStamp_ + 1);
  return lastStamp_;
}

// Hydration ----------------------------------------------------------------

Result<ExamStore::Snapshot> ExamStore::hydrate() {
  TAVRIN_TRY(hydration_.run([this] { return loadStored(); }));
  return state();
}

Result<Unit> ExamStore::loadStored() {
  // A failed clean-up fails loading at once: the stored session may be one
  // the clean-up was about to remove.
  TAVRIN_TRY(cleanLibrary_());
  Preferences preferences = loadPreferences(preferenceStore_);

  std::unique_lock lock(mutex_);
  waitForSubmission(lock);
  auto restore = [&]() -> Result<Unit> {
    // The journal is written before the database and therefore wins.
    std::optional<Json> stored = TAVRIN_TRY(record_.load());
    std::optional<Json> lastResult = TAVRIN_TRY(store_.getRecord(kLastResultKey));
    if (stored && !stored->is_null()) {
      if (Result<Unit> valid = checkStoredExamSession(*stored); !valid.ok()) return hydration_.refuse(valid.failure());
      Json session = std::move(*stored);
      // The next checkpoint stores a mock ended by a clock set back.
      store::applyClockRollback(session, clock_, kRollbackIncident);
      // Time up to the last stored change is in the session; what passed
      // since, until this restart, was spent on no question.
      questionSince_ = clock_.clockNow();
      session_ = std::move(session);
      phase_ = Phase::running;
      return Unit{};
    }
    if (lastResult && !lastResult->is_null()) {
      const Json& last = *lastResult;
      if (Result<Unit> valid = checkStoredLastResult(last); !valid.ok()) return hydration_.refuse(valid.failure());
      session_ = lastResultSession(last);
      report_ = last.value("report", Json());
      endedBy_ = last.value("endedBy", Json());
      phase_ = Phase::finished;
    }
    return Unit{};
  };
  Result<Unit> outcome = restore();
  // Even a refused load shows the candidate's own preferences.
  preferences_ = preferences;
  hydrated_ = true;
  publish();
  return outcome;
}

// Starting and changing the session -----------------------------------------

Result<ExamStore::Snapshot> ExamStore::start(const Json& paper, const Json& key, const SessionStartOptions& options) {
  std::unique_lock lock(mutex_);
  // Checked before anything is saved, since saving would replace the stored session that loading
  // refused.
  TAVRIN_TRY(hydration_.allowsNewSession());
  waitForSubmission(lock);
  Json session = newSession(paper, key, options);
  record_.save(session);
  return becomeRunning(std::move(session));
}

Result<ExamStore::Snapshot> ExamStore::startStage(const Json& paper, const Json& key,
                                                  const SessionStartOptions& options, std::int64_t startedAt,
                                                  std::int64_t endsAt) {
  std::unique_lock lock(mutex_);
  TAVRIN_TRY(hydration_.allowsNewSession());
  waitForSubmission(lock);
  Json session = newSession(paper, key, options);
  // The stage's times replace those set from the clock before the first write, so the stored copy
  // already carries them.
  session["startedAt"] = startedAt;
  session["endsAt"] = endsAt;
  // Awaited under the lock, so no later change can be queued before it. A
  // failed write leaves the state as it was; the save state shows why.
  TAVRIN_TRY(record_.saveNow(session));
  return becomeRunning(std::move(session));
}

Json ExamStore::newSession(const Json& paper, const Json& key, const SessionStartOptions& options) {
  double volume = loadPreferences(preferenceStore_).volume;
  return newExamSession(paper, key, options, store::randomUuid(), clock_.clockNow(), volume);
}

ExamStore::Snapshot ExamStore::becomeRunning(Json session) {
  session_ = std::move(session);
  questionSince_ = clock_.clockNow();
  phase_ = Phase::running;
  report_ = nullptr;
  endedBy_ = nullptr;
  return publish();
}

template <typename Edit>
ExamStore::Snapshot ExamStore::changeSession(Edit edit) {
  std::lock_guard lock(mutex_);
  if (!running()) return published_.current();
  // Edited where it is: a copy of a session costs as much as the rest of the
  // change, and the lock keeps every reader out until the change is stored
  // and published.
  Json& session = *session_;
  QuestionClock before = questionClockOf(session);
  SessionChange change = toChange(edit(session));
  if (change == SessionChange::none) return published_.current();
  // Charged only with a change that is stored, so the stored session always
  // holds the time up to its own last change and a restart counts none twice.
  std::int64_t now = clock_.clockNow();
  chargeTimeSpent(session, before, questionSince_, now);
  questionSince_ = now;
  if (change == SessionChange::frequent) {
    record_.saveSoon(session);
    return publish();
  }
  // One text for the journal, the queued record and the published state.
  std::string text = jsonText(session);
  record_.saveText(text);
  return publish(&text);
}

ExamStore::Snapshot ExamStore::answer(std::int64_t n, const Json& value) {
  return changeSession([&](Json& s) { return objective::setResponse(s, n, value); });
}

ExamStore::Snapshot ExamStore::toggleFlag(std::int64_t n) {
  return changeSession([&](Json& s) { return objective::toggleFlag(s, n); });
}

ExamStore::Snapshot ExamStore::setCurrentQuestion(std::int64_t n) {
  return changeSession([&](Json& s) { return setField(s, "currentQuestion", n); });
}

ExamStore::Snapshot ExamStore::setActivePart(std::int64_t part) {
  return changeSession([&](Json& s) { return setField(s, "activePart", part); });
}

ExamStore::Snapshot ExamStore::setAudioPart(std::int64_t part) {
  return changeSession([&](Json& s) { return setField(s, "audioPart", part); });
}

ExamStore::Snapshot ExamStore::audioProgress(std::int64_t index, double offset) {
  return changeSession([&](Json& s) {
    // The position moves several times a second while a recording plays;
    // reaching another recording is saved at once.
    if (setField(s, "audioIndex", index)) {
      // The offset belongs to the new recording, so both fields go into the same save. Its own
      // result does not matter, as the index has already changed.
      setField(s, "audioOffset", offset);
      return SessionChange::stored;
    }
    return setField(s, "audioOffset", offset) ? SessionChange::frequent : SessionChange::none;
  });
}

ExamStore::Snapshot ExamStore::checkpoint() {
  // Always stored, even when the clock has not moved: the next checkpoint is
  // what stores a change made while loading (a mock ended by a clock set back).
  return changeSession([&](Json& s) {
    s["lastSeen"] = clock_.clockNow();
    return true;
  });
}

ExamStore::Snapshot ExamStore::togglePause() {
  return changeSession([&](Json& s) { return objective::togglePause(s, clock_.clockNow()); });
}

ExamStore::Snapshot ExamStore::addHighlightRange(std::int64_t start, std::int64_t end) {
  return changeSession([&](Json& s) {
    // The range may come in either direction, so it is put in order first. markStamp is allowed
    // here because changeSession holds the mutex while the edit runs.
    objective::addHighlightRange(s, std::min(start, end), std::max(start, end), markStamp());
    return true;
  });
}

ExamStore::Snapshot ExamStore::dropHighlightAt(std::int64_t word) {
  return changeSession([&](Json& s) { return objective::dropHighlightAt(s, word); });
}

std::pair<std::string, ExamStore::Snapshot> ExamStore::addNoteRange(std::int64_t start, std::int64_t end) {
  std::int64_t from = std::min(start, end), to = std::max(start, end);
  std::int64_t stamp;
  {
    // The stamp is taken in its own locked block because the id is returned even if the edit never
    // runs. The block must end before changeSession, which locks the same non-recursive mutex.
    std::lock_guard lock(mutex_);
    stamp = markStamp();
  }
  Snapshot snapshot = changeSession([&](Json& s) {
    objective::addNoteRange(s, from, to, stamp);
    return true;
  });
  return {noteId(from, to, stamp), std::move(snapshot)};
}

ExamStore::Snapshot ExamStore::editNote(const std::string& id, const std::string& text) {
  return changeSession([&](Json& s) { return objective::editNote(s, id, text); });
}

ExamStore::Snapshot ExamStore::dropNote(const std::string& id) {
  return changeSession([&](Json& s) { return objective::dropNote(s, id); });
}

// Preferences ----------------------------------------------------------------

ExamStore::Snapshot ExamStore::savePreferences(std::function<void(Preferences&)> change) {
  std::lock_guard lock(mutex_);
  Preferences next = preferences_;
  // The volume is the held session's (running or just finished), else the stored one.
  const Json* volume = session_ ? &(*session_)["volume"] : nullptr;
  next.volume = volume && volume->is_number() ? volume->get<double>() : loadPreferences(preferenceStore_).volume;
  change(next);
  objective::savePreferences(preferenceStore_, next);
  bool shown = next.contrast != preferences_.contrast || next.textSize != preferences_.textSize ||
               next.splitRatio != preferences_.splitRatio || next.targetBand != preferences_.targetBand;
  preferences_ = next;
  return shown ? publish() : published_.current();
}

ExamStore::Snapshot ExamStore::setContrast(std::string contrast) {
  return savePreferences([&](Preferences& p) { p.contrast = std::move(contrast); });
}

ExamStore::Snapshot ExamStore::setTextSize(std::string textSize) {
  return savePreferences([&](Preferences& p) { p.textSize = std::move(textSize); });
}

ExamStore::Snapshot ExamStore::setSplitRatio(double splitRatio) {
  return savePreferences([&](Preferences& p) { p.splitRatio = splitRatio; });
}

ExamStore::Snapshot ExamStore::setTargetBand(std::optional<double> band) {
  return savePreferences([&](Preferences& p) { p.targetBand = band; });
}

ExamStore::Snapshot ExamStore::setVolume(double volume) {
  // Two steps, each taking the lock itself: the preference is saved in any phase, the session's
  // own volume only while it is running.
  Snapshot saved = savePreferences([&](Preferences& p) { p.volume = volume; });
  Snapshot changed = changeSession([&](Json& s) { return setField(s, "volume", volume); });
  // Another thread may publish between the two steps, so the snapshot with the higher version is
  // returned.
  return changed.version >= saved.version ? changed : saved;
}

// Submission and reset -------------------------------------------------------

Result<Unit> ExamStore::writeSubmission(const Json& session, const Json& report, const std::string& endedBy) {
  Json lastResult = Json::object();
  lastResult["session"] = session;
  lastResult["report"] = report;
  lastResult["endedBy"] = endedBy;
  // The order matters: the running record is cleared last, so a failure in either write before it
  // leaves the session stored for another attempt.
  TAVRIN_TRY(store::writeHistoryEntry(store_, session["id"].get<std::string>(), session["test"]["type"],
                                      time_.wallMilliseconds(), lastResult));
  TAVRIN_TRY(store_.putRecord(kLastResultKey, lastResult));
  // The database copy becomes null before the journal entry goes.
  return record_.clear();
}

ExamStore::Snapshot ExamStore::submit(const std::string& endedBy) {
  std::unique_lock lock(mutex_);
  if (!running()) return published_.current();
  submitting_ = true;
  // The time on the last current question ends with the submission.
  std::int64_t now = clock_.clockNow();
  chargeTimeSpent(*session_, questionClockOf(*session_), questionSince_, now);
  questionSince_ = now;
  Json session = *session_;
  lock.unlock();

  // The report is fixed here, before any write.
  Json report = toJson(markObjective(validated(session["test"], content::validatePaper),
                                     validated(session["key"], content::validateKey), session["responses"]));
  Result<Unit> written = writeSubmission(session, report, endedBy);

  lock.lock();
  submitting_ = false;
  submissionEnded_.notify_all();
  if (!written.ok()) return published_.current();
  phase_ = Phase::finished;
  report_ = std::move(report);
  endedBy_ = endedBy;
  return publish();
}

ExamStore::Snapshot ExamStore::reset() {
  std::unique_lock lock(mutex_);
  // Without this wait, a submission still writing would set the phase to finished after the reset
  // had emptied the state.
  waitForSubmission(lock);
  // A failure stays in the save state: the entry left behind would bring the
  // session back at the next start.
  record_.discard();
  phase_ = Phase::idle;
  session_.reset();
  report_ = nullptr;
  endedBy_ = nullptr;
  return publish();
}

}  // namespace tavrin::objective
