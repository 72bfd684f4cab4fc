#pragma once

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
// lost in a crash, so every failure reaches the save state (until the next
// journal write succeeds) and is answered to the caller as well.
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
  Result<Unit> reported(Result<Unit> outcome);

  PreferenceStore& preferences_;
  WriteQueue& queue_;
};

}  // namespace tavrin::store
