#pragma once

#include <atomic>
#include <cstdint>

#include "core/store/time_source.hpp"

namespace tavrin::store {

// Another clock moved forward by an offset that only grows: wall and
// monotonic readings alike, so the exam clock sees time pass exactly as if
// it had. How an end-to-end test lets a five-minute stage run out without
// waiting five minutes; an ordinary run never makes one.
class OffsetTimeSource final : public TimeSource {
 public:
  explicit OffsetTimeSource(TimeSource& base) : base_(base) {}

  int64_t wallMilliseconds() override;
  int64_t monotonicMilliseconds() override;
  // Adds `ms` (at least 0) to both readings from now on.
  void advance(int64_t ms);

 private:
  TimeSource& base_;
  // Read by whichever thread reads the time.
  std::atomic<int64_t> offset_{0};
};

}  // namespace tavrin::store
