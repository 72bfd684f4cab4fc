/*
 * Stores JSON text under prefixed keys in the preference store and tells the write queue how it
 * went. Writes and removals pass every outcome through `reported`, while reads go through
 * `rawText`, which passes on failures only.
 */
#include "core/store/journal.hpp"

#include "core/common/json_reader.hpp"

namespace tavrin::store {

Journal::Journal(PreferenceStore& preferences, WriteQueue& queue) : preferences_(preferences), queue_(queue) {
  if (const std::optional<Failure>& failure = preferences_.openFailure()) queue_.reportJournalOutcome(*failure);
}

Result<Unit> Journal::reported(Result<Unit> outcome) {
  // Successes are handed over too, because a later success is what ends a failure shown earlier.
  queue_.reportJournalOutcome(outcome);
  return outcome;
}

Result<Unit> Journal::put(std::string_view name, const Json& value) { return putText(name, jsonText(value)); }

Result<Unit> Journal::putText(std::string_view name, const std::string& text) {
  return reported(preferences_.put(key(name), text));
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

Result<Unit> Journal::remove(std::string_view name) { return reported(preferences_.remove(key(name))); }

Result<std::optional<std::string>> Journal::rawText(std::string_view name) {
  Result<std::optional<std::string>> text = preferences_.get(key(name));
  // A failed read is reported but does not clear a standing write failure:
  // only a write that succeeds shows that the journal works again.
  if (!text.ok()) queue_.reportJournalOutcome(text.failure());
  return text;
}

}  // namespace tavrin::store
