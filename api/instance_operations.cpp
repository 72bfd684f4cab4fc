#include <string>
#include <string_view>

#include "api/dispatcher.hpp"
#include "core/engine.hpp"

namespace tavrin::api {

namespace {

// Ids are made by the page (random UUIDs); anything that is not short text
// is a fault of the caller, not a name to hold the lock under.
Result<std::string> pageId(const Arguments& arguments, std::string_view name) {
  Json value = TAVRIN_TRY(arguments.required(name));
  if (!value.is_string() || value.get_ref<const std::string&>().empty() || value.get_ref<const std::string&>().size() > 100)
    return Failure::error("The argument " + std::string(name) + " must be a non-empty text of at most 100 characters.");
  return value.get<std::string>();
}

}  // namespace

// The page's side of the single-instance lock. An engine refused by the
// folder's lock refuses every page as well, so a second engine's pages are
// told the same thing as a second tab of the first.
//
// Both run beside the ordered calls (the holder has its own mutex): a long
// operation ahead in the order must neither let a lease lapse nor keep a
// second tab waiting for its refusal.
void registerInstanceOperations(Dispatcher& dispatcher, Engine& engine) {
  constexpr OperationOptions kBesideTheOrder{.serialised = false};
  dispatcher.add("instance.acquire", [&engine](const Arguments& arguments) -> Result<Json> {
    if (!engine.ownsDataFolder()) return *engine.lockRefusal();
    std::string owner = TAVRIN_TRY(pageId(arguments, "owner"));
    std::string page = TAVRIN_TRY(pageId(arguments, "page"));
    TAVRIN_TRY(engine.pageLock().acquire(owner, page, engine.time().monotonicMilliseconds()));
    Json granted = Json::object();
    granted["leaseMilliseconds"] = engine.pageLock().leaseMilliseconds();
    return granted;
  }, kBesideTheOrder);
  dispatcher.add("instance.release", [&engine](const Arguments& arguments) -> Result<Json> {
    if (!engine.ownsDataFolder()) return Json(nullptr);
    engine.pageLock().release(TAVRIN_TRY(pageId(arguments, "owner")), TAVRIN_TRY(pageId(arguments, "page")));
    return Json(nullptr);
  }, kBesideTheOrder);
}

}  // namespace tavrin::api
