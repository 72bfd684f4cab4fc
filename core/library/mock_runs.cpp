#include "core/library/mock_runs.hpp"

#include "core/common/numbers.hpp"
#include "core/library/mock_checks.hpp"
#include "core/library/mock_run.hpp"
#include "core/store/random_id.hpp"
#include "core/store/stored_faults.hpp"

namespace tavrin::library {

namespace {

using store::field;

// Listening finished, Reading finished, Writing run out and finished, then
// the run completes: the longest way through takes four passes.
constexpr int kPasses = 4;

bool belongsTo(const Json& session, const std::string& runId) {
  const Json* owner = field(session, "mockRunId");
  return owner && *owner == runId;
}

bool isRunsWriting(const Json& session, const std::string& runId) {
  const Json* kind = field(session, "kind");
  return belongsTo(session, runId) && kind && *kind == "writing";
}

bool isRunsSection(const Json& session, const std::string& runId, const std::string& stage) {
  const Json* test = field(session, "test");
  const Json* type = test ? field(*test, "type") : nullptr;
  return belongsTo(session, runId) && type && *type == stage;
}

const char* stageAfter(const std::string& stage) { return stage == "listening" ? "reading" : "writing"; }

// Every section of the run carries the package it came from and the run's id.
objective::SessionStartOptions objectiveOptions(const Json& run) {
  const Json& test = run["test"];
  objective::SessionStartOptions options;
  options.mode = "mock";
  options.libraryId = test["id"].get<std::string>();
  options.book = test["book"].get<std::string>();
  options.testNumber = wholeNumber(test["test"]);
  options.mockRunId = run["id"].get<std::string>();
  return options;
}

Json workOptions(const Json& run) {
  const Json& test = run["test"];
  return {{"libraryId", test["id"]},
          {"book", test["book"]},
          {"testNumber", test["test"]},
          {"mode", "mock"},
          {"mockRunId", run["id"]}};
}

}  // namespace

MockRuns::MockRuns(store::LocalStore& store, store::ExamClock& clock, objective::ExamStore& exam,
                   productive::WorkStore& work)
    : store_(store), clock_(clock), exam_(exam), work_(work) {}

Result<Json> MockRuns::create(const Json& test, const std::vector<double>& durations) {
  Json package = TAVRIN_TRY(checkMockRun(test));
  Json run = TAVRIN_TRY(newMockRun(package, durations, store::randomUuid(), clock_.clockNow()));
  TAVRIN_TRY(store_.putRecord(kMockRunKey, run));
  return run;
}

Result<std::string> MockRuns::advance() {
  return advancing_.run([this] { return advanceOnce(); });
}

Result<std::string> MockRuns::advanceOnce() {
  TAVRIN_TRY(exam_.hydrate());
  TAVRIN_TRY(work_.hydrateWorkSession());
  // Read after every queued write has landed: the run as stored is what counts.
  std::optional<Json> stored = TAVRIN_TRY(store_.getRecord(kMockRunKey));
  if (!stored || !runToContinue(*stored)) return std::string("/history");
  Json run = TAVRIN_TRY(readStoredRun(*stored));
  const std::string id = run["id"];

  for (int pass = 0; pass < kPasses; ++pass) {
    const std::string stage = run["stage"];
    if (stage == "complete") return std::string("/history");
    double stageStartedAt = run["stageStartedAt"].get<double>();

    if (stage == "writing") {
      Json writing = work_.state().state->at("session");
      if (isRunsWriting(writing, id) && writing["finished"] == true) {
        const Json* completedAt = field(writing, "completedAt");
        run["stage"] = "complete";
        run["completedAt"] = completedAt && isFiniteNumber(*completedAt) ? *completedAt : Json(clock_.clockNow());
        // The copy goes first: a crash between the two writes leaves the run
        // in Writing, and the next advance writes both again. The other way
        // round, a completed run could be left without its copy for good.
        TAVRIN_TRY(store_.putRecord(kMockCopyPrefix + id, run));
        TAVRIN_TRY(store_.putRecord(kMockRunKey, run));
        return std::string("/history");
      }
      if (!isRunsWriting(writing, id)) {
        productive::WorkStore::Snapshot started =
            TAVRIN_TRY(work_.startWritingStage(run["test"]["sections"]["writing"], workOptions(run), stageStartedAt,
                                               stageStartedAt + kWritingMilliseconds));
        writing = started.state->at("session");
      }
      // Its time may have passed while the application was closed.
      if (static_cast<double>(clock_.clockNow()) >= writing["endsAt"].get<double>()) {
        TAVRIN_TRY(work_.finish());
        continue;
      }
      return std::string("/writing");
    }

    Json exam = *exam_.state().state;
    const Json& session = exam["session"];
    bool ours = isRunsSection(session, id, stage);
    if (ours && exam["phase"] == "finished") {
      // A section that ran out hands its end to the next, however long the
      // application stayed closed in between; one submitted early hands on now.
      run["stage"] = stageAfter(stage);
      run["stageStartedAt"] =
          exam["endedBy"] == "time" ? wholeMilliseconds(session["endsAt"].get<double>()) : clock_.clockNow();
      TAVRIN_TRY(store_.putRecord(kMockRunKey, run));
      continue;
    }
    if (!ours) {
      const Json& section = run["test"]["sections"][stage];
      Json paper = section["paper"];
      // Reading always has its hour in a mock; Listening keeps the time the
      // run worked out from its recordings.
      if (stage == "reading") paper["durationSeconds"] = kReadingSeconds;
      std::int64_t startedAt = wholeMilliseconds(stageStartedAt);
      std::int64_t endsAt = startedAt + 1000 * paper["durationSeconds"].get<std::int64_t>();
      TAVRIN_TRY(exam_.startStage(paper, section["key"], objectiveOptions(run), startedAt, endsAt));
    }
    return std::string("/test");
  }
  return std::string("/mock");
}

}  // namespace tavrin::library
