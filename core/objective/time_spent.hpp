#pragma once

#include <cstdint>

#include "core/common/json.hpp"

namespace tavrin::objective {

// The time a running session spends on each question is counted on the exam
// clock into `timeSpent` {"<n>": milliseconds}. The store charges it with
// every stored change, from the change before (or the session's start or
// loading), so a stored session always holds the time up to its own last
// change, and the time between that change and a restart counts for no
// question.

// What was current before an edit: the question, and whether the session was
// paused (a paused session's time belongs to no question).
struct QuestionClock {
  std::int64_t current = 0;
  bool paused = false;
};
QuestionClock questionClockOf(const Json& session);

// Charges the time from `since` to `now` to the question `before` names,
// unless it was paused. A timed session's time ends at its end; a clock set
// back charges nothing.
void chargeTimeSpent(Json& session, const QuestionClock& before, std::int64_t since, std::int64_t now);

}  // namespace tavrin::objective
