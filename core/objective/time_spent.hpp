#pragma once

#include <cstdint>

#include "core/common/json.hpp"

namespace tavrin::objective {

// The time a running session spends on each question is counted on the exam
// clock: `timeSpent` {"<n>": milliseconds} holds what has been charged, and
// `questionSince` the clock's reading from which the current question's
// running time has not yet been charged. Time is charged only with a stored
// change, so a stored session always holds time up to its own last change.

// What was current before an edit: the question, and whether the session was
// paused (a paused session's time belongs to no question).
struct QuestionClock {
  std::int64_t current = 0;
  bool paused = false;
};
QuestionClock questionClockOf(const Json& session);

// Charges the time from `questionSince` to `now` to the question `before`
// names, unless it was paused, and counts on from `now`. A timed session's
// time ends at its end; a clock set back charges nothing.
void chargeTimeSpent(Json& session, const QuestionClock& before, std::int64_t now);

// Counts on from `now` without charging: after loading, the time between the
// last stored change and the restart was spent on no question.
void restartQuestionClock(Json& session, std::int64_t now);

}  // namespace tavrin::objective
