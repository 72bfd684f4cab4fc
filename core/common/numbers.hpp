#pragma once

#include <cstdint>
#include <optional>

#include "core/common/json.hpp"

namespace tavrin {

// Whole numbers are those every reader of our JSON holds exactly: up to
// ±(2^53 − 1). Anything larger may already have been rounded on its way in.
inline constexpr std::int64_t kLargestExactInteger = 9007199254740991;

// Times are milliseconds on the wall-clock scale, from the epoch to the last
// millisecond of the year 9999: every time the engine keeps or compares.
inline constexpr double kEarliestTime = 0;
inline constexpr double kLatestTime = 253402300799999;

// The integer a double stands for, when it is whole and within
// ±(2^53 − 1); nothing for fractions, NaN, infinities and larger values,
// whose conversion to an integer would be undefined.
std::optional<std::int64_t> exactWholeNumber(double value);

// The same for a JSON value (3.0 counts as 3); nothing when it is not a number.
std::optional<std::int64_t> wholeNumber(const Json& value);

// A JSON number that is neither NaN nor infinite.
bool isFiniteNumber(const Json& value);

// A finite number of milliseconds from kEarliestTime to kLatestTime.
bool isTime(double value);

// A time rounded to whole milliseconds, clamped into the range of times, so
// that no stored value, however damaged, reaches integer arithmetic unchecked.
std::int64_t wholeMilliseconds(double time);

}  // namespace tavrin
