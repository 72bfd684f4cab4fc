#pragma once

#include <cstdint>

namespace tavrin::store {

// Where the engine reads time. Tests give the engine their own source to set
// the wall clock back or forward; the application uses systemTimeSource().
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  // Milliseconds since the Unix epoch, as the computer's clock shows them.
  virtual int64_t wallMilliseconds() = 0;
  // Milliseconds of a timer that only moves forward, whatever the wall clock does.
  virtual int64_t monotonicMilliseconds() = 0;
};

TimeSource& systemTimeSource();

}  // namespace tavrin::store
