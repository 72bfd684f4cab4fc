#include <memory>
#include <string>

#include "api/dispatcher.hpp"
#include "api/live_link.hpp"
#include "api/page_id.hpp"
#include "core/engine.hpp"

namespace tavrin::api {

// `link` {owner, page}: the page's one open request to the engine, which
// carries every state the page follows and the engine's run (see LiveLink).
// The page names itself as it does for the page lock, so that the link's end
// gives up that page's lock and no other.
void registerLinkOperations(Dispatcher& dispatcher, Engine& engine) {
  auto links = std::make_shared<LiveLinks>(engine);
  dispatcher.addStream(
      "link", [&dispatcher, &engine, links](const Arguments& arguments) -> Result<std::shared_ptr<LiveStream>> {
        std::string owner = TAVRIN_TRY(pageId(arguments, "owner"));
        std::string page = TAVRIN_TRY(pageId(arguments, "page"));
        auto link = std::make_shared<LiveLink>(dispatcher, engine, links, std::move(owner), std::move(page));
        links->opened(link);
        return std::shared_ptr<LiveStream>(link);
      });
}

}  // namespace tavrin::api
