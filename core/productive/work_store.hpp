#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/common/json.hpp"
#include "core/common/published_state.hpp"
#include "core/common/result.hpp"
#include "core/productive/word_count.hpp"
#include "core/store/exam_clock.hpp"
#include "core/store/journal.hpp"
#include "core/store/local_store.hpp"
#include "core/store/recording_store.hpp"
#include "core/store/running_session_record.hpp"
#include "core/store/session_hydration.hpp"
#include "core/store/time_source.hpp"

namespace tavrin::productive {

inline constexpr const char* kWorkSessionName = "work.session";
inline constexpr const char* kClockRollbackIncident = "Clock rollback detected.";

// A stored Writing or Speaking session ("work.session", or its journal copy)
// as loading checks it: null is no session.
Result<Unit> checkStoredWorkSession(const Json& stored);

// The Writing or Speaking test in progress: one session, kept equal in
// memory, in the journal and in the database record "work.session". Screens
// read its published state {hydrated, session, speaking, writing} and change it only through
// these operations. Every change is journalled synchronously and its database
// write queued, never awaited, so a keystroke never waits for the database;
// only finishing and recovery wait for their writes. Each operation answers
// the snapshot of the state it leaves, with the version under which that
// state was published, so a page can order its own answers against what its
// live link brings.
class WorkStore {
 public:
  // The library's one-time clean-up, which recovery must let run first.
  using LibraryCleanup = std::function<Result<Unit>()>;

  struct Clocks {
    store::ExamClock& exam;
    store::TimeSource& wall;
  };

  WorkStore(store::LocalStore& store, store::Journal& journal, store::RecordingStore& recordings, Clocks clocks,
            LibraryCleanup cleanLibrary);

  using Snapshot = PublishedState::Snapshot;

  // Recovery at start-up. Runs once per engine; every later call receives the
  // outcome of that run, a failure included.
  Result<Snapshot> hydrateWorkSession();

  // Each start replaces any earlier session. `options` (an object, possibly
  // empty) is laid over the defaults; a null field in it counts as absent.
  // Refused while recovery's refusal of the stored session stands: the new
  // session would overwrite the record that refusal kept.
  Result<Snapshot> startWriting(const Json& paper, const Json& options);
  Result<Snapshot> startSpeaking(const Json& paper, const Json& options);
  // The Writing section of a full mock: `startWriting` on the run's own
  // timeline, from `startedAt` to `endsAt` rather than from the clock's now,
  // with both copies written before it answers (the record write awaited).
  // One write, so a crash never leaves the section stored with the times of
  // the moment it was opened.
  Result<Snapshot> startWritingStage(const Json& paper, const Json& options, double startedAt, double endsAt);
  // Shallow merge; a null field of the patch removes that field. Ignored when
  // there is no session or it is finished. A patch that would leave a session
  // recovery cannot load again is refused and changes nothing.
  Result<Snapshot> update(const Json& patch);
  // The practice pause of a Writing session, on and off.
  Snapshot pause();
  // Files the history entry and the finished session, each awaited.
  Result<Snapshot> finish();
  // Moves a running Speaking session on to its next question or stage by
  // the exam clock (speakingMove), in one change, or finishes it after its
  // last. Anything else answers the state unchanged.
  Result<Snapshot> moveOn();
  // Brings the running Speaking session's entry of a recording up to date
  // after one of its blocks was stored, so the page need not make a second
  // call per block. Only a recording of this session is noted; a failed
  // write of the session shows in the save state, as every change's does.
  void noteRecording(const store::RecordingSession& header);

  // {hydrated, session, speaking, writing}: `speaking` is the session's
  // speakingView, `writing` its essays' word counts.
  Snapshot state() const { return published_.current(); }
  PublishedState& published() { return published_; }

 private:
  // The section's own start and end; absent, the clock's now and now plus the
  // section's length, with the record write queued.
  struct Timeline {
    double startedAt;
    double endsAt;
  };
  Result<Snapshot> start(Json session, const Json& paper, const Json& options, double durationMs,
                         std::optional<Timeline> timeline = std::nullopt);
  Result<Snapshot> startWriting(const Json& paper, const Json& options, std::optional<Timeline> timeline);
  Result<Unit> recover();
  // Callers hold mutex_.
  Result<Snapshot> finishRunning();
  // Journal, queued record write, then publication.
  Snapshot commit(Json session);
  Json stateJson();
  // {wordCounts: [task 1, task 2]} of a Writing session, else null. Each
  // essay's count follows it as it is typed (RunningWordCount), so a
  // keystroke recounts a few words, not the essay.
  Json writingView();
  // `sessionText`, when given, is the JSON text of the session.
  Snapshot publish(const std::string* sessionText = nullptr);
  bool running() const;

  store::LocalStore& store_;
  store::Journal& journal_;
  store::RecordingStore& recordings_;
  store::RunningSessionRecord record_;
  Clocks clocks_;
  LibraryCleanup cleanLibrary_;

  // Operations run one at a time; finishing holds the lock across its writes,
  // so a second finish, or an update, that arrives meanwhile sees the outcome.
  mutable std::mutex mutex_;
  bool hydrated_ = false;
  std::optional<Json> session_;
  std::array<RunningWordCount, 2> essayCounts_;
  store::SessionHydration hydration_;
  PublishedState published_;
};

}  // namespace tavrin::productive
