#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/store/preference_store.hpp"
#include "core/store/write_queue.hpp"

namespace tavrin::store {

// A synchronous copy of each running-session record, kept in the preference
// store under "borvan.journal." + name. It covers a crash between a change
// and its queued database write. Without it an acknowledged change can be
// lost in a crash, and an entry left at an older value wins over the
// database's newer copy at the next start, so every failure is answered to
// the caller and reported to the write queue, which keeps the entry's latest
// failed value and has it written again (WriteQueue::reportOutcome) until it
// is stored.
class Journal {
 public:
  // A store that could not be opened shows in the save state from the start,
  // before the first change finds out.
  Journal(PreferenceStore& preferences, WriteQueue& queue);

  Result<Unit> put(std::string_view name, const Json& value);
  // The same for a value the caller has already serialised.
  Result<Unit> putText(std::string_view name, const std::string& text);
  // Nothing for a missing entry or text that is not JSON; a failure when the
  // store cannot be read.
  Result<std::optional<Json>> read(std::string_view name);
  Result<Unit> remove(std::string_view name);

  // The stored text itself, so the sweep can tell a missing entry from a damaged one.
  Result<std::optional<std::string>> rawText(std::string_view name);

  static std::string key(std::string_view name) { return "borvan.journal." + std::string(name); }

 private:
  // Writes `text` under `entry`, or removes the entry when there is
  // none, and reports the outcome.
  Result<Unit> write(const std::string& entry, std::optional<std::string_view> text);
  // A kept failure written again from the queue's thread: nothing when a
  // newer write of the entry has been made since.
  Result<Unit> rewrite(const std::string& entry, std::uint64_t number, const std::optional<std::string>& text);
  Result<Unit> apply(const std::string& entry, std::optional<std::string_view> text);
  // A failure that says the store itself could not be opened or read. Called
  // with the mutex held.
  void reportStoreFailure(const Failure& failure);
  void storeWorks();

  PreferenceStore& preferences_;
  WriteQueue& queue_;
  // Held around every write and rewrite, so a kept value is never written
  // after a newer one of the same entry.
  std::mutex mutex_;
  // The number of the last write of each entry whose failure is kept; an
  // entry absent here has nothing kept.
  std::map<std::string, std::uint64_t, std::less<>> lastFailed_;
  std::uint64_t writes_ = 0;
  bool storeFailed_ = false;
};

}  // namespace tavrin::store
