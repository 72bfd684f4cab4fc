// What the history and mistake screens read. Every rule of the list, the
// notebook and a review lives in core/library; the pages draw the answers.
#include "api/dispatcher.hpp"
#include "core/engine.hpp"

namespace tavrin::api {

void registerHistoryOperations(Dispatcher& dispatcher, Engine& engine) {
  dispatcher.add("loadHistory", [&engine](const Arguments&) -> Result<Json> { return engine.history().load(); });
  dispatcher.add("progressSeries", [&engine](const Arguments&) -> Result<Json> { return engine.history().progress(); });
  // `entries`: the ids of the entries `loadHistory` answered, in its order.
  dispatcher.add("aggregateMistakes", [&engine](const Arguments& arguments) -> Result<Json> {
    return engine.history().mistakes(TAVRIN_TRY(arguments.textList("entries")));
  });
  dispatcher.add("questionTypeErrorRates", [&engine](const Arguments& arguments) -> Result<Json> {
    return engine.history().typeErrorRates(TAVRIN_TRY(arguments.textList("entries")));
  });
  dispatcher.add("historyEntry", [&engine](const Arguments& arguments) -> Result<Json> {
    return engine.history().entry(TAVRIN_TRY(arguments.text("id")));
  });
}

}  // namespace tavrin::api
