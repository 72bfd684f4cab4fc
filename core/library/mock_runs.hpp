#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/common/shared_run.hpp"
#include "core/objective/exam_store.hpp"
#include "core/productive/work_store.hpp"
#include "core/store/exam_clock.hpp"
#include "core/store/local_store.hpp"

namespace tavrin::library {

// The full mock: Listening, Reading and Writing of one package as one timed
// exam, tied together by the run stored under "mock.run". Every decision is
// taken from stored facts (the run's stage and the two session stores), and
// every write is awaited before the next step, so after a crash between any
// two writes the next advance carries on from what was stored.
class MockRuns {
 public:
  MockRuns(store::LocalStore& store, store::ExamClock& clock, objective::ExamStore& exam, productive::WorkStore& work);

  // Opens a run of `test` (checkMockRun first), its Listening recordings
  // measured at `durations` seconds, and answers it once "mock.run" is stored.
  // Nothing here looks at an earlier run: the library offers a mock only while
  // no exam is in progress.
  Result<Json> create(const Json& test, const std::vector<double>& durations);

  // Moves the run on as far as the stored facts allow and names the screen to
  // open: "/test", "/writing", "/history", or "/mock" when four passes did not
  // settle it. A call that arrives while an advance is under way waits for it
  // and gets its answer; the next call after it runs afresh.
  Result<std::string> advance();

  // Advances started and asked for, shared ones counted once and each time;
  // for tests and diagnostics.
  std::uint64_t advancesStarted() const { return advancing_.runsStarted(); }
  std::uint64_t advancesAsked() const { return advancing_.calls(); }

 private:
  Result<std::string> advanceOnce();

  store::LocalStore& store_;
  store::ExamClock& clock_;
  objective::ExamStore& exam_;
  productive::WorkStore& work_;
  SharedRun<std::string> advancing_{"The mock exam stopped unexpectedly"};
};

}  // namespace tavrin::library
