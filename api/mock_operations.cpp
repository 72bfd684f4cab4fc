// The full mock: checking that a package can be sat as one, opening a run,
// and moving it on. The run itself is the record "mock.run", which the
// library and the history read with getRecord.
#include "api/dispatcher.hpp"
#include "core/engine.hpp"
#include "core/library/mock_checks.hpp"

namespace tavrin::api {

void registerMockOperations(Dispatcher& dispatcher, Engine& engine) {
  library::MockRuns& mock = engine.mock();
  // The page asks before it tries the recordings, so that these messages
  // come before any of the recordings check.
  dispatcher.add("checkMockRun", [](const Arguments& arguments) -> Result<Json> {
    TAVRIN_TRY(library::checkMockRun(TAVRIN_TRY(arguments.required("test"))));
    return Json(nullptr);
  });
  // `durations`: the seconds the page's player measured for each Listening
  // recording, in the paper's order.
  dispatcher.add("createMockRun", [&mock](const Arguments& arguments) -> Result<Json> {
    Json test = TAVRIN_TRY(arguments.required("test"));
    return mock.create(test, TAVRIN_TRY(arguments.numberList("durations", 0)));
  });
  dispatcher.add("advanceMockRun",
                 [&mock](const Arguments&) -> Result<Json> { return Json(TAVRIN_TRY(mock.advance())); });
}

}  // namespace tavrin::api
