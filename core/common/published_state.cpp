/*
 * Keeps one latest state under a mutex and hands out snapshots that share it by pointer. A
 * publication replaces state and text together, raises the version and wakes the waiters, who
 * compare it with the version they already hold. The free functions build JSON around text already
 * written, so a long state need not be serialised again for each reader.
 */
#include "core/common/published_state.hpp"

namespace tavrin {

void PublishedState::publish(Json state, std::shared_ptr<const std::string> text) {
  ChangeSignal* signal = nullptr;
  {
    std::lock_guard lock(mutex_);
    signal = signal_;
    latest_.state = std::make_shared<const Json>(std::move(state));
    latest_.text = std::move(text);
    ++latest_.version;
  }
  changed_.notify_all();
  // Called through the pointer copied under the lock, once that lock is released, so notify()
  // never runs while this object's mutex is held.
  if (signal != nullptr) signal->notify();
}

void PublishedState::countChangesOn(ChangeSignal& signal) {
  std::lock_guard lock(mutex_);
  signal_ = &signal;
}

PublishedState::Snapshot PublishedState::current() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

PublishedState::Snapshot PublishedState::waitNewer(std::uint64_t after, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The condition is tested before the first sleep too, so a publication made before the call is
  // not missed. After a timeout the snapshot's version is still not past `after`.
  changed_.wait_for(lock, timeout, [&] { return released_ || latest_.version > after; });
  return latest_;
}

void PublishedState::releaseWaiters() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

std::shared_ptr<const std::string> stateText(const Json& state, std::string_view field, const std::string* fieldText) {
  auto text = std::make_shared<std::string>("{");
  for (const auto& [key, value] : state.items()) {
    // The text begins as "{", so a size above 1 means a member has already been written.
    if (text->size() > 1) *text += ',';
    appendJsonText(*text, Json(key));
    *text += ':';
    if (key == field && fieldText)
      *text += *fieldText;
    else
      appendJsonText(*text, value);
  }
  *text += '}';
  return text;
}

Json toJson(const PublishedState::Snapshot& snapshot) {
  Json out = Json::object();
  out["version"] = snapshot.version;
  out["state"] = snapshot.state ? *snapshot.state : Json(nullptr);
  return out;
}

std::string toJsonText(const PublishedState::Snapshot& snapshot) {
  if (!snapshot.text) return jsonText(toJson(snapshot));
  std::string text = "{\"version\":" + std::to_string(snapshot.version) + ",\"state\":";
  text.reserve(text.size() + snapshot.text->size() + 1);
  text += *snapshot.text;
  text += '}';
  return text;
}

}  // namespace tavrin
