#pragma once

#include <cstdint>
#include <string>

#include "core/common/json.hpp"

namespace tavrin::objective {

// Where a submitted section's time went, from its session's `timeSpent` and
// its report: {parts: [{part, time}], longest: [{n, time}]}. `parts` has one
// total per part of the report, in its order, each question counted in the
// part its report row names ("03:10", whole minutes past 59 as in "75:00");
// `longest` the five questions with the most time, the most first and equal
// times by number, as "3:10". A question never current has no time and is
// never among the longest. Null when the session holds no counts (it was
// kept before time was counted) or the report has no parts to total.
Json timeSpentDisplay(const Json& session, const Json& report);

// Milliseconds as minutes and seconds, fractions of a second dropped: with
// at least two digits of minutes ("03:10") or as few as needed ("3:10").
std::string minutesAndSeconds(std::int64_t milliseconds, bool twoDigitMinutes);

}  // namespace tavrin::objective
