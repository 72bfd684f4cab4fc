/*
 * Narrows doubles and JSON numbers to 64-bit integers, testing the range before each cast. JSON
 * floats go through exactWholeNumber, so 3.0 and 3 give the same result and 3.5 gives nothing.
 */
#include "core/common/numbers.hpp"

#include <algorithm>
#include <cmath>

namespace tavrin {

std::optional<std::int64_t> exactWholeNumber(double value) {
  // NaN fails every comparison, so it ends here as well.
  if (!(std::fabs(value) <= static_cast<double>(kLargestExactInteger)) || std::trunc(value) != value)
    return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> wholeNumber(const Json& value) {
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    // Compared while still unsigned: cast first, 2^64 − 1 would become −1 and pass as a small
    // number.
    if (n > static_cast<std::uint64_t>(kLargestExactInteger)) return std::nullopt;
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    if (n > kLargestExactInteger || n < -kLargestExactInteger) return std::nullopt;
    return n;
  }
  if (value.is_number_float()) return exactWholeNumber(value.get<double>());
  return std::nullopt;
}

bool isFiniteNumber(const Json& value) { return value.is_number() && std::isfinite(value.get<double>()); }

bool isTime(double value) { return value >= kEarliestTime && value <= kLatestTime; }

std::int64_t wholeMilliseconds(double time) {
  // NaN compares false with both bounds, so clamp would hand it on to llround, which has no
  // meaningful integer for it.
  if (std::isnan(time)) return static_cast<std::int64_t>(kEarliestTime);
  return static_cast<std::int64_t>(std::llround(std::clamp(time, kEarliestTime, kLatestTime)));
}

}  // namespace tavrin
