/*
 * Each reading is the base clock's value plus one shared atomic offset, so advancing by 300000
 * moves both forward by five minutes.
 */
#include "core/store/offset_time_source.hpp"

#include <cassert>

namespace tavrin::store {

int64_t OffsetTimeSource::wallMilliseconds() { return base_.wallMilliseconds() + offset_.load(); }

int64_t OffsetTimeSource::monotonicMilliseconds() { return base_.monotonicMilliseconds() + offset_.load(); }

void OffsetTimeSource::advance(int64_t ms) {
  assert(ms >= 0 && "the monotonic reading never goes back");
  offset_.fetch_add(ms);
}

}  // namespace tavrin::store
