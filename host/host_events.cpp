/*
 * Recognizes the host's two event names and builds the dispatch script, whose closing `undefined`
 * keeps dispatchEvent's boolean from becoming its result.
 */
#include "host/host_events.hpp"

namespace tavrin::host {

bool isHostEvent(std::string_view name) { return name == kAppExitRequested || name == kWindowResized; }

std::string eventDispatchScript(std::string_view event) {
  std::string script = "window.dispatchEvent(new CustomEvent(\"tavrin-host:";
  script.append(event);
  script.append("\", {detail: null})); undefined;");
  return script;
}

}  // namespace tavrin::host
