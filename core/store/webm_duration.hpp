#pragma once

#include <string>

namespace tavrin::store {

// A browser's recorder writes WebM as it goes and never learns the total
// length, so players show no duration and cannot seek. This writes a Duration
// of `milliseconds` (and a TimecodeScale of 1 ms) into the Segment's Info when
// the Duration is missing or not positive. A file that cannot be parsed, or
// already has a positive Duration, is returned unchanged.
std::string fixWebmDuration(std::string data, double milliseconds);

}  // namespace tavrin::store
