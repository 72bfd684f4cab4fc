#pragma once

#include <set>
#include <string>
#include <string_view>

namespace tavrin::host {

inline constexpr std::string_view kAppExitRequested = "app-exit-requested";
inline constexpr std::string_view kWindowResized = "window-resized";

bool isHostEvent(std::string_view name);

// The events the current page asked for with `listen`. A new document starts
// with none: an event for a page that has not (yet) listened is dropped, which
// is what keeps a close during page load a plain refusal.
class EventSubscriptions {
 public:
  void listen(std::string_view event) { events_.emplace(event); }
  void unlisten(std::string_view event) {
    if (auto it = events_.find(event); it != events_.end()) events_.erase(it);
  }
  bool isListening(std::string_view event) const { return events_.find(event) != events_.end(); }
  void clear() { events_.clear(); }

 private:
  std::set<std::string, std::less<>> events_;
};

// The script that hands an event to the page as a DOM event named
// "tavrin-host:<event>" with a null detail. Event names are the host's own
// constants, never page input, so no quoting beyond JSON is needed.
std::string eventDispatchScript(std::string_view event);

}  // namespace tavrin::host
