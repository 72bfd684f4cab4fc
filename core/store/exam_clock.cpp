#include "core/store/exam_clock.hpp"

#include <algorithm>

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
  std::lock_guard lock(mutex_);
  int64_t wall = time_.wallMilliseconds();
  bool rolledBack = wall < stored - 2000;
  anchorWall_ = std::max(wall, stored);
  anchorMonotonic_ = time_.monotonicMilliseconds();
  lastReading_ = anchorWall_;
  return rolledBack;
}

}  // namespace tavrin::store
