/*
 * Streams to a page the engine states it follows, by comparing version numbers and small values
 * with those last sent. A link sleeps on the engine's change signal, and after each wake builds
 * one piece from the differences, which may be empty. LiveLinks holds weak references to the open
 * links, hangs up the one at the front when a new link would pass the limit, and decides at a
 * link's end whether the page lock goes with it.
 */
#include "api/live_link.hpp"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "core/common/published_state.hpp"
#include "core/engine.hpp"

namespace tavrin::api {

LiveLink::LiveLink(Dispatcher& dispatcher, Engine& engine, std::shared_ptr<LiveLinks> links, std::string owner,
                   std::string page)
    : dispatcher_(dispatcher),
      engine_(engine),
      links_(std::move(links)),
      owner_(std::move(owner)),
      page_(std::move(page)),
      releases_(engine.changes().releases()) {}

std::string LiveLink::nextPiece(std::optional<Sent>& last) {
  auto stores = dispatcher_.holdStores();
  PublishedState::Snapshot exam = engine_.exam().published().current();
  PublishedState::Snapshot work = engine_.work().published().current();
  Sent now{exam.version, work.version, engine_.writeQueue().state(),
           engine_.pageLock().holds(owner_, page_, engine_.time().monotonicMilliseconds())};

  std::string fields;
  auto add = [&fields](std::string_view name, const std::string& text) {
    // The leading comma fits because run() puts the run member first. If versions 4 and 7 were
    // last sent and 5 and 7 are current, exam is added and work is left out.
    fields += ",\"";
    fields += name;
    fields += "\":";
    fields += text;
  };
  // Each store's state keeps its own text, written once per change.
  if (!last || last->examVersion != now.examVersion) add("exam", toJsonText(exam));
  if (!last || last->workVersion != now.workVersion) add("work", toJsonText(work));
  if (!last || last->save != now.save) add("save", jsonText(store::toJson(now.save)));
  if (!last || last->lock != now.lock) add("lock", now.lock ? "true" : "false");
  last = now;
  return fields;
}

void LiveLink::run(const Send& send) {
  using Clock = std::chrono::steady_clock;
  ChangeSignal& changes = engine_.changes();
  std::string run = "{\"run\":\"" + engine_.runId() + "\"";
  std::optional<Sent> last;
  Clock::time_point lastSent = Clock::now();
  std::uint64_t seen = changes.count();
  while (!hungUp_ && changes.releases() == releases_) {
    // Counted before reading, so a change made while the piece is written
    // out wakes the next wait at once.
    seen = changes.count();
    // Must be read before nextPiece, which fills last.
    bool first = !last;
    std::string fields = nextPiece(last);
    bool quiet = Clock::now() - lastSent >= kQuietPiece;
    if (first || !fields.empty() || quiet) {
      if (!send(run + fields + "}\n")) break;
      lastSent = Clock::now();
    }
    // 2 s after a piece this gives 3000 ms. The floor of 1 ms covers a remainder that is cut to 0
    // or already past.
    auto untilQuiet = std::chrono::duration_cast<std::chrono::milliseconds>(lastSent + kQuietPiece - Clock::now());
    changes.waitAfter(seen, releases_, std::max(untilQuiet, std::chrono::milliseconds(1)),
                      [this] { return hungUp_.load(); });
  }
  links_->ended(*this);
}

void LiveLink::hangUp() {
  // Set before notify, so that the woken wait finds its condition true.
  hungUp_ = true;
  engine_.changes().notify();
}

void LiveLinks::opened(const std::shared_ptr<LiveLink>& link) {
  std::shared_ptr<LiveLink> oldest;
  {
    std::lock_guard lock(mutex_);
    open_.remove_if([](const std::weak_ptr<LiveLink>& open) { return open.expired(); });
    if (open_.size() >= kMaxLiveLinks) {
      oldest = open_.front().lock();
      open_.pop_front();
    }
    open_.push_back(link);
  }
  // Done after the mutex is released; the strong reference keeps the link alive until then.
  if (oldest) oldest->hangUp();
}

void LiveLinks::ended(const LiveLink& link) {
  {
    std::lock_guard lock(mutex_);
    // A page that reconnects can open its new link before the old one ends; the old one's end then
    // leaves the lock alone.
    bool samePageStillOpen = false;
    for (auto it = open_.begin(); it != open_.end();) {
      std::shared_ptr<LiveLink> open = it->lock();
      if (!open || open.get() == &link) {
        it = open_.erase(it);
        continue;
      }
      if (open->owner() == link.owner() && open->page() == link.page()) samePageStillOpen = true;
      ++it;
    }
    if (samePageStillOpen) return;
  }
  engine_.pageLock().release(link.owner(), link.page());
}

}  // namespace tavrin::api
