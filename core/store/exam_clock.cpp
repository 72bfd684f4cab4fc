#include "core/store/exam_clock.hpp"

#include <algorithm>

#include "core/common/numbers.hpp"

namespace tavrin::store {

ExamClock::ExamClock(TimeSource& time)
    : time_(time),
      anchorWall_(time.wallMilliseconds()),
      anchorMonotonic_(time.monotonicMilliseconds()),
      lastReading_(anchorWall_) {}

int64_t ExamClock::clockNow() {
  std::lock_guard lock(mutex_);
  int64_t elapsed = time_.monotonicMilliseconds() - anchorMonotonic_;
  lastReading_ = std::max({lastReading_, time_.wallMilliseconds(), anchorWall_ + elapsed});
  return lastReading_;
}

bool ExamClock::reanchorClock(int64_t stored) {
  // A stored time comes from a file: outside the range of times it is
  // damaged, and near the ends of int64_t the arithmetic below would overflow.
  stored = std::clamp(stored, static_cast<int64_t>(kEarliestTime), static_cast<int64_t>(kLatestTime));
  std::lock_guard lock(mutex_);
  int64_t wall = time_.wallMilliseconds();
  bool rolledBack = wall < stored - 2000;
  anchorWall_ = std::max(wall, stored);
  anchorMonotonic_ = time_.monotonicMilliseconds();
  lastReading_ = anchorWall_;
  return rolledBack;
}

}  // namespace tavrin::store
