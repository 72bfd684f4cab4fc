#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "api/dispatcher.hpp"
#include "api/live_stream.hpp"
#include "core/store/save_state.hpp"

namespace tavrin {
class Engine;
}

namespace tavrin::api {

class LiveLinks;

// One page's live link: a stream of newline-delimited JSON objects, each
// naming the engine's run and carrying whatever the page follows that
// changed since the last one: "exam" and "work" ({version, state} as their
// operations answer them), "save" (the save state) and "lock" (whether this
// page holds the page lock). The first carries all of them; when nothing
// changes for a while a piece with the run alone keeps the link checked.
// The link ends when its client goes, or when the engine releases its
// waiters (it is closing, or a restore is about to close the stores); a page
// whose last link ends gives the page lock up at once.
class LiveLink final : public LiveStream, public std::enable_shared_from_this<LiveLink> {
 public:
  // How long a link stays quiet before it sends its run alone.
  static constexpr std::chrono::seconds kQuietPiece{5};

  LiveLink(Dispatcher& dispatcher, Engine& engine, std::shared_ptr<LiveLinks> links, std::string owner,
           std::string page);

  void run(const Send& send) override;
  void hangUp() override;

  const std::string& owner() const { return owner_; }
  const std::string& page() const { return page_; }

 private:
  struct Sent {
    std::uint64_t examVersion = 0;
    std::uint64_t workVersion = 0;
    store::SaveState save;
    bool lock = false;
  };
  // The next piece to send: everything when `last` is empty, else what
  // changed since; empty when nothing did.
  std::string nextPiece(std::optional<Sent>& last);

  Dispatcher& dispatcher_;
  Engine& engine_;
  std::shared_ptr<LiveLinks> links_;
  std::string owner_;
  std::string page_;
  // Taken when the link is made: a release between then and run() ends it too.
  std::uint64_t releases_;
  std::atomic<bool> hungUp_ = false;
};

// The links open at once. Their number is bounded, since each holds a thread
// of its front: beyond kMaxLiveLinks the oldest is hung up, as a page that
// has gone without its front noticing is the likeliest to be the oldest.
class LiveLinks {
 public:
  static constexpr std::size_t kMaxLiveLinks = 16;

  explicit LiveLinks(Engine& engine) : engine_(engine) {}

  void opened(const std::shared_ptr<LiveLink>& link);
  // Forgets the link and, when no other link of its page is open, lets the
  // page lock go if that page holds it.
  void ended(const LiveLink& link);

 private:
  Engine& engine_;
  std::mutex mutex_;
  std::list<std::weak_ptr<LiveLink>> open_;
};

}  // namespace tavrin::api
