/*
 * Notes which question is current and whether the session is paused, then adds the elapsed
 * exam-clock time to that question's total inside the session JSON. The clock must be read before
 * an edit is applied, since the edit may change both fields.
 */
#include "core/objective/time_spent.hpp"

#include <algorithm>

#include "core/common/numbers.hpp"
#include "core/objective/exam_session.hpp"

namespace tavrin::objective {

namespace {

// A stored number as a whole one (times are whole milliseconds); `otherwise`
// for a missing or odd value.
std::int64_t storedWhole(const Json& session, const char* name, std::int64_t otherwise) {
  auto it = session.find(name);
  return it != session.end() && isFiniteNumber(*it) ? wholeMilliseconds(it->get<double>()) : otherwise;
}

}  // namespace

QuestionClock questionClockOf(const Json& session) {
  QuestionClock clock;
  clock.current = storedWhole(session, "currentQuestion", 0);
  clock.paused = session.contains("pausedAt");
  return clock;
}

void chargeTimeSpent(Json& session, const QuestionClock& before, std::int64_t since, std::int64_t now) {
  std::int64_t until = now;
  auto untimed = session.find("untimed");
  bool timed = untimed == session.end() || !untimed->is_boolean() || !untimed->get<bool>();
  // A missing or odd `endsAt` falls back to now and cuts nothing. With `since` 10000, `now` 18000
  // and an end at 15000, the question is charged 5000.
  if (timed) until = std::min(until, storedWhole(session, "endsAt", now));
  if (before.paused || until <= since) return;
  Json& spent = session["timeSpent"];
  if (!spent.is_object()) spent = Json::object();
  Json& question = spent[responseName(before.current)];
  std::int64_t charged = isFiniteNumber(question) ? wholeMilliseconds(question.get<double>()) : 0;
  question = charged + (until - since);
}

}  // namespace tavrin::objective
