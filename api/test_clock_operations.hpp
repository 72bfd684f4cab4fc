#pragma once

#include "api/dispatcher.hpp"
#include "core/store/offset_time_source.hpp"

namespace tavrin::api {

// For end-to-end tests only: `test.advanceClock` {ms} moves `time`, which
// must be the time source `engine` was made with, forward by ms on both its
// wall and monotonic readings, and answers the exam clock's clockNow() after
// the move. A front registers it only when told to; without it the
// operation does not exist.
void registerTestClockOperations(Dispatcher& dispatcher, Engine& engine, store::OffsetTimeSource& time);

}  // namespace tavrin::api
