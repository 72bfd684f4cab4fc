#include <string>
#include <string_view>

#include "api/dispatcher.hpp"
#include "api/page_id.hpp"
#include "core/engine.hpp"

namespace tavrin::api {

// The page's side of the single-instance lock. An engine refused by the
// folder's lock refuses every page as well, so a second engine's pages are
// told the same thing as a second tab of the first.
//
// Both run beside the ordered calls (the holder has its own mutex): a long
// operation ahead in the order must neither let a lease lapse nor keep a
// second tab waiting for its refusal.
void registerInstanceOperations(Dispatcher& dispatcher, Engine& engine) {
  constexpr OperationOptions kBesideTheOrder{.serialised = false};
  dispatcher.add(
      "instance.acquire",
      [&engine](const Arguments& arguments) -> Result<Json> {
        if (!engine.ownsDataFolder()) return *engine.lockRefusal();
        std::string owner = TAVRIN_TRY(pageId(arguments, "owner"));
        std::string page = TAVRIN_TRY(pageId(arguments, "page"));
        std::uint64_t pages = engine.pageLock().pagesGranted();
        TAVRIN_TRY(engine.pageLock().acquire(owner, page, engine.time().monotonicMilliseconds()));
        if (engine.pageLock().pagesGranted() != pages) engine.store().pageBegins();
        Json granted = Json::object();
        granted["leaseMilliseconds"] = engine.pageLock().leaseMilliseconds();
        return granted;
      },
      kBesideTheOrder);
  dispatcher.add(
      "instance.release",
      [&engine](const Arguments& arguments) -> Result<Json> {
        if (!engine.ownsDataFolder()) return Json(nullptr);
        engine.pageLock().release(TAVRIN_TRY(pageId(arguments, "owner")), TAVRIN_TRY(pageId(arguments, "page")));
        return Json(nullptr);
      },
      kBesideTheOrder);
}

}  // namespace tavrin::api
