#include "core/store/journal.hpp"

#include "core/common/json_reader.hpp"

namespace tavrin::store {

namespace {

// The write queue's key for a failure of the store itself rather than of one
// entry: it could not be opened, or not read.
const std::string kStoreKey = "borvan.journal";

}  // namespace

Journal::Journal(PreferenceStore& preferences, WriteQueue& queue) : preferences_(preferences), queue_(queue) {
  if (const std::optional<Failure>& failure = preferences_.openFailure()) {
    std::lock_guard lock(mutex_);
    reportStoreFailure(*failure);
  }
}

Result<Unit> Journal::put(std::string_view name, const Json& value) { return putText(name, jsonText(value)); }

Result<Unit> Journal::putText(std::string_view name, const std::string& text) {
  return write(key(name), std::string_view(text));
}

Result<Unit> Journal::remove(std::string_view name) { return write(key(name), std::nullopt); }

Result<Unit> Journal::apply(const std::string& entry, std::optional<std::string_view> text) {
  return text ? preferences_.put(entry, *text) : preferences_.remove(entry);
}

Result<Unit> Journal::write(const std::string& entry, std::optional<std::string_view> text) {
  std::lock_guard lock(mutex_);
  std::uint64_t number = ++writes_;
  Result<Unit> outcome = apply(entry, text);
  WriteQueue::Write retry;
  if (outcome.ok()) {
    lastFailed_.erase(entry);
    storeWorks();
  } else if (preferences_.usable()) {
    // The value is copied only now: a write that succeeds, as nearly every
    // keystroke's does, costs no copy of the session.
    lastFailed_.insert_or_assign(entry, number);
    retry = [this, entry, number, kept = text ? std::optional<std::string>(*text) : std::nullopt] {
      return rewrite(entry, number, kept);
    };
  }
  // A store that never opened can take no value, and is not read at the next
  // start either, so its failure is shown without a retry.
  queue_.reportOutcome(entry, outcome, std::move(retry));
  return outcome;
}

Result<Unit> Journal::rewrite(const std::string& entry, std::uint64_t number, const std::optional<std::string>& text) {
  std::lock_guard lock(mutex_);
  auto last = lastFailed_.find(entry);
  // A newer write of the entry reported its own outcome, which decides.
  if (last == lastFailed_.end() || last->second != number) return Unit{};
  Result<Unit> outcome = apply(entry, text ? std::optional<std::string_view>(*text) : std::nullopt);
  if (outcome.ok()) {
    lastFailed_.erase(last);
    storeWorks();
  }
  return outcome;
}

void Journal::reportStoreFailure(const Failure& failure) {
  storeFailed_ = true;
  queue_.reportOutcome(kStoreKey, failure, nullptr);
}

// A failed read does not clear a standing write failure, and is cleared only
// by a write that succeeds: that shows the journal works again.
void Journal::storeWorks() {
  if (!storeFailed_) return;
  storeFailed_ = false;
  queue_.reportOutcome(kStoreKey, Unit{}, nullptr);
}

Result<std::optional<Json>> Journal::read(std::string_view name) {
  std::optional<std::string> text = TAVRIN_TRY(rawText(name));
  if (!text) return std::optional<Json>();
  Result<Json> parsed = readJson(*text);
  // The parse error is dropped here, so truncated text such as `{"a":` gives the caller the same
  // empty result as no entry.
  if (!parsed.ok()) return std::optional<Json>();
  return std::optional<Json>(std::move(parsed).value());
}

Result<std::optional<std::string>> Journal::rawText(std::string_view name) {
  Result<std::optional<std::string>> text = preferences_.get(key(name));
  if (!text.ok()) {
    std::lock_guard lock(mutex_);
    reportStoreFailure(text.failure());
  }
  return text;
}

}  // namespace tavrin::store
