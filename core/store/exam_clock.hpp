#pragma once

#include <cstdint>
#include <mutex>

#include "core/store/time_source.hpp"

namespace tavrin::store {

// The one clock of exam time: milliseconds on the wall-clock scale that never
// go backwards and keep advancing at the monotonic rate when the wall clock
// is set back, so a test can neither gain time nor lose it to a clock change.
class ExamClock {
 public:
  explicit ExamClock(TimeSource& time);

  int64_t clockNow();
  // Continues from a stored exam time (a session's lastSeen); true when the
  // wall clock stands more than 2000 ms before it, that is, was set back.
  // A time outside 0 … kLatestTime is taken as the nearer end of that range.
  bool reanchorClock(int64_t stored);

 private:
  TimeSource& time_;
  std::mutex mutex_;
  int64_t anchorWall_;
  int64_t anchorMonotonic_;
  int64_t lastReading_;
};

}  // namespace tavrin::store
