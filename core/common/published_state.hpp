#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/common/change_signal.hpp"
#include "core/common/json.hpp"

namespace tavrin {

// The latest state of an engine store, with a version that grows on every
// publication, so that a screen can wait for "anything newer than what I
// drew" instead of polling. A waiter that misses intermediate versions still
// gets the latest state, which is all a screen needs.
class PublishedState {
 public:
  struct Snapshot {
    std::uint64_t version = 0;
    // Shared by every snapshot of this version: taking one copies no tree,
    // however long the session it holds. Null before the first publication.
    std::shared_ptr<const Json> state;
    // The state's JSON text, when its publisher wrote it out: a state that
    // holds a long essay is then serialised once per change, not once for
    // each answer and each watcher. Null otherwise.
    std::shared_ptr<const std::string> text;
  };

  // `text`, when given, is the JSON text of `state`.
  void publish(Json state, std::shared_ptr<const std::string> text = nullptr);
  Snapshot current() const;
  // Answers at once when the version is already past `after`; otherwise when
  // a newer one is published, the time limit passes or waiters are released.
  Snapshot waitNewer(std::uint64_t after, std::chrono::milliseconds timeout);
  // Makes every wait, now and later, answer at once (the front is closing).
  void releaseWaiters();
  // Every later publication is also counted on `signal` (the pages' live
  // links), which must outlive this state.
  void countChangesOn(ChangeSignal& signal);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Snapshot latest_;
  bool released_ = false;
  ChangeSignal* signal_ = nullptr;
};

// The JSON text of `state`, an object, with the text of its field `field`
// given when the caller has it already (a session a store has just written
// out for its journal), so that a long session is written out once per change.
std::shared_ptr<const std::string> stateText(const Json& state, std::string_view field, const std::string* fieldText);

Json toJson(const PublishedState::Snapshot& snapshot);
// The JSON text of toJson(snapshot), {"version": …, "state": …}, written
// around the state's own text when it has one.
std::string toJsonText(const PublishedState::Snapshot& snapshot);

}  // namespace tavrin
