#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/common/json.hpp"
#include "core/store/preference_store.hpp"

namespace tavrin::store {

// A synchronous copy of each running-session record, kept in the preference
// store under "borvan.journal." + name. It covers a crash between a change
// and its queued database write; the database copy stays the durable one, so
// every failure here is swallowed.
class Journal {
 public:
  explicit Journal(PreferenceStore& preferences) : preferences_(preferences) {}

  void put(std::string_view name, const Json& value);
  // The same for a value the caller has already serialised.
  void putText(std::string_view name, const std::string& text);
  // Nothing for a missing entry, an unusable store or text that is not JSON.
  std::optional<Json> read(std::string_view name);
  void remove(std::string_view name);

  // The stored text itself, so the sweep can tell a missing entry from a damaged one.
  std::optional<std::string> rawText(std::string_view name);

  static std::string key(std::string_view name) { return "borvan.journal." + std::string(name); }

 private:
  PreferenceStore& preferences_;
};

}  // namespace tavrin::store
