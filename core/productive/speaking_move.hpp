#pragma once

#include <optional>

#include "core/common/json.hpp"

namespace tavrin::productive {

// Where a Speaking session goes when the candidate, the stage countdown or
// the per-question timer moves it on, at exam-clock time `now`: the fields
// to lay over the session, or nothing when the test is over and is to be
// finished. Stages only go forward (part1 questions → prep → part2 → part3
// questions); a part's questions share its time, so once that has run out
// the rest of them are skipped.
std::optional<Json> speakingMove(const Json& session, double now);

}  // namespace tavrin::productive
