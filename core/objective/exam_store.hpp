#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/common/json.hpp"
#include "core/common/published_state.hpp"
#include "core/common/result.hpp"
#include "core/objective/exam_session.hpp"
#include "core/objective/preferences.hpp"
#include "core/store/exam_clock.hpp"
#include "core/store/journal.hpp"
#include "core/store/local_store.hpp"
#include "core/store/preference_store.hpp"
#include "core/store/running_session_record.hpp"
#include "core/store/session_hydration.hpp"
#include "core/store/time_source.hpp"

namespace tavrin::objective {

inline constexpr const char* kExamSessionName = "borvan.session";
inline constexpr const char* kLastResultKey = "borvan.lastResult";
inline constexpr const char* kRollbackIncident = "System clock moved backwards; Mock ended to preserve timing.";

// A stored running session ("borvan.session", or its journal copy) as
// loading checks it: null is no session.
Result<Unit> checkStoredExamSession(const Json& stored);
// The session a stored last result ({session, report, endedBy}) holds, as
// loading takes it.
Json lastResultSession(const Json& lastResult);
// A stored last result as loading checks it: null is no result.
Result<Unit> checkStoredLastResult(const Json& stored);

// The one owner of the Listening or Reading test being sat, of its marked
// result and of the display preferences. Screens read its published state
// {hydrated, phase, session, report, endedBy, contrast, textSize, splitRatio,
// targetBand}
// and change it only through these operations.
//
// Every change of the running session is written to the journal
// synchronously and its database write queued, never awaited, before it
// becomes the state: a change whose call returned survives a crash, and a
// keystroke never waits for the database. A change that alters nothing is
// neither stored nor published. Each operation answers the snapshot of the
// state it leaves, with the version under which that state was published.
class ExamStore {
 public:
  using Snapshot = PublishedState::Snapshot;
  // The library's one-time clean-up, which loading must let run first: it
  // may remove a session that belonged to a retired built-in test.
  using LibraryCleanup = std::function<Result<Unit>()>;

  ExamStore(store::LocalStore& store, store::Journal& journal, store::PreferenceStore& preferences,
            store::ExamClock& clock, store::TimeSource& time, LibraryCleanup cleanLibrary,
            std::chrono::milliseconds frequentSaveHold = store::RunningSessionRecord::kHold);

  // Loads the stored state once per engine; every later call, from any
  // caller, receives the outcome of that one run, a failure included.
  Result<Snapshot> hydrate();

  // `paper` and `key` are validated documents. Allowed in every phase, but
  // refused while loading's refusal of a stored session stands: the new
  // session would overwrite the record that refusal kept.
  Result<Snapshot> start(const Json& paper, const Json& key, const SessionStartOptions& options);
  // A null value removes the answer.
  Snapshot answer(std::int64_t n, const Json& value);
  Snapshot toggleFlag(std::int64_t n);
  Snapshot setCurrentQuestion(std::int64_t n);
  Snapshot setActivePart(std::int64_t part);
  Snapshot setAudioPart(std::int64_t part);
  Snapshot audioProgress(std::int64_t index, double offset);
  Snapshot checkpoint();
  Snapshot togglePause();
  Snapshot setVolume(double volume);
  Snapshot addHighlightRange(std::int64_t start, std::int64_t end);
  Snapshot dropHighlightAt(std::int64_t word);
  // The new note's id is answered even when no session is running.
  std::pair<std::string, Snapshot> addNoteRange(std::int64_t start, std::int64_t end);
  Snapshot editNote(const std::string& id, const std::string& text);
  Snapshot dropNote(const std::string& id);
  Snapshot setContrast(std::string contrast);
  Snapshot setTextSize(std::string textSize);
  Snapshot setSplitRatio(double splitRatio);
  // A target band of isTargetBand, or none.
  Snapshot setTargetBand(std::optional<double> band);
  // `endedBy` is "time" or "manual". A failed write leaves the session
  // running and stored (the save state shows why); submitting again retries.
  Snapshot submit(const std::string& endedBy);
  Snapshot reset();
  Snapshot state() const { return published_.current(); }

  // A section of a full mock: `start` on the run's own timeline. The new
  // session begins at the stage's start and ends at `endsAt`, not at the
  // clock's now, and both copies are written before it answers (the record
  // write awaited). One write, so a crash can never leave the section stored
  // with the times of the moment it was opened.
  Result<Snapshot> startStage(const Json& paper, const Json& key, const SessionStartOptions& options,
                              std::int64_t startedAt, std::int64_t endsAt);

  PublishedState& published() { return published_; }

 private:
  enum class Phase { idle, running, finished };
  // What an edit did: nothing, a change stored at once, or a change made
  // several times a second, stored at most once per RunningSessionRecord::kHold.
  enum class SessionChange { none, stored, frequent };
  static SessionChange toChange(bool changed) { return changed ? SessionChange::stored : SessionChange::none; }
  static SessionChange toChange(SessionChange change) { return change; }

  Result<Unit> loadStored();
  // Callers hold mutex_: a new session at the clock's now, and making it the running one.
  Json newSession(const Json& paper, const Json& key, const SessionStartOptions& options);
  Snapshot becomeRunning(Json session);
  // Runs `edit` on the running session itself, which must leave it as it
  // was when it reports no change; when it reports one (true or a
  // SessionChange), the session is journalled, queued and published. Nothing
  // happens outside the running phase or while a submission is writing.
  template <typename Edit>
  Snapshot changeSession(Edit edit);
  Result<Unit> writeSubmission(const Json& session, const Json& report, const std::string& endedBy);
  Snapshot savePreferences(std::function<void(Preferences&)> change);
  // Callers hold mutex_. The state's text is written once per change,
  // around the session's own text when the caller has it (the journal's),
  // and serves every answer and live link of that version.
  Json stateJson() const;
  Snapshot publish(const std::string* sessionText = nullptr);
  bool running() const { return phase_ == Phase::running && session_.has_value() && !submitting_; }
  void waitForSubmission(std::unique_lock<std::mutex>& lock);
  std::int64_t markStamp();

  store::LocalStore& store_;
  store::Journal& journal_;
  store::PreferenceStore& preferenceStore_;
  store::ExamClock& clock_;
  store::TimeSource& time_;
  LibraryCleanup cleanLibrary_;
  store::RunningSessionRecord record_;

  mutable std::mutex mutex_;
  // Held for the whole of a submission's writes: a second submit, and any
  // session change that arrives meanwhile, does nothing, so the session is
  // never stored again after submission cleared it.
  bool submitting_ = false;
  std::condition_variable submissionEnded_;
  bool hydrated_ = false;
  Phase phase_ = Phase::idle;
  std::optional<Json> session_;
  Json report_;   // null when none
  Json endedBy_;  // null when none
  Preferences preferences_;
  // Mark ids carry wall-clock milliseconds; two marks made within one
  // millisecond still get different ids.
  std::int64_t lastStamp_ = 0;
  // The exam clock's reading up to which the running session's time spent
  // is charged: its last stored change, its start or its loading. Kept out
  // of the session, so a loaded session is exactly the stored one.
  std::int64_t questionSince_ = 0;

  store::SessionHydration hydration_;

  PublishedState published_;
};

}  // namespace tavrin::objective
