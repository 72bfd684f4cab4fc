#include "core/store/running_session_record.hpp"

#include <memory>

namespace tavrin::store {

void RunningSessionRecord::save(const Json& session) {
  // A session carries its whole paper, so it is serialised once for both copies.
  saveText(jsonText(session));
}

void RunningSessionRecord::saveText(std::string text) {
  {
    std::lock_guard lock(journalMutex_);
    journalled_ = nextChange();
    (void)journal_.putText(name_, text);
  }
  store_.putRecordTextInBackground(name_, std::move(text));
}

void RunningSessionRecord::saveSoon(const Json& session) {
  auto text = std::make_shared<const std::string>(jsonText(session));
  std::uint64_t change;
  {
    std::lock_guard lock(journalMutex_);
    change = nextChange();
  }
  store_.putRecordTextHeld(name_, *text, frequentHold_, [this, change, text] {
    std::lock_guard lock(journalMutex_);
    if (change <= journalled_) return;
    journalled_ = change;
    (void)journal_.putText(name_, *text);
  });
}

Result<Unit> RunningSessionRecord::saveNow(const Json& session) {
  Result<Unit> journalled = [&] {
    std::lock_guard lock(journalMutex_);
    journalled_ = nextChange();
    return journal_.put(name_, session);
  }();
  TAVRIN_TRY(store_.putRecord(name_, session));
  return journalled;
}

Result<std::optional<Json>> RunningSessionRecord::load() {
  Result<std::optional<Json>> journaled = journal_.read(name_);
  if (journaled.ok() && journaled.value()) return journaled;
  return store_.getRecord(name_);
}

Result<Unit> RunningSessionRecord::clear() {
  // Awaiting the null also runs a held write first, so its journal copy
  // lands before the removal below, never after it.
  TAVRIN_TRY(store_.putRecord(name_, Json(nullptr)));
  std::lock_guard lock(journalMutex_);
  journalled_ = nextChange();
  return journal_.remove(name_);
}

void RunningSessionRecord::discard() {
  store_.putRecordInBackground(name_, Json(nullptr));
  std::lock_guard lock(journalMutex_);
  // A held write still in the queue must not bring the entry back.
  journalled_ = nextChange();
  (void)journal_.remove(name_);
}

}  // namespace tavrin::store
