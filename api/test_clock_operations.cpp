#include "api/test_clock_operations.hpp"

#include "core/engine.hpp"

namespace tavrin::api {

void registerTestClockOperations(Dispatcher& dispatcher, Engine& engine, store::OffsetTimeSource& time) {
  // A refused engine has no clock to move; its refusal answers instead.
  if (!engine.ownsDataFolder()) return;
  // The clock is asked for at each call: a restore replaces it.
  dispatcher.add("test.advanceClock", [&engine, &time](const Arguments& arguments) -> Result<Json> {
    store::ExamClock& clock = engine.clock();
    std::int64_t ms = TAVRIN_TRY(arguments.wholeNumber("ms", 0));
    // Every time the engine keeps must stay a time (kLatestTime at most).
    if (static_cast<double>(ms) > kLatestTime - static_cast<double>(clock.clockNow()))
      return Failure::error("The clock cannot be moved past the year 9999.");
    time.advance(ms);
    return Json(clock.clockNow());
  });
}

}  // namespace tavrin::api
