/*
 * Converts the save state to and from JSON and words the message for a failed write. Reading
 * insists on a valid pending count but takes a missing or null error as no error.
 */
#include "core/store/save_state.hpp"

#include <limits>

#include "core/common/numbers.hpp"

namespace tavrin::store {

Json toJson(const SaveState& state) {
  Json value = Json::object();
  value["pending"] = state.pending;
  if (state.error) value["error"] = *state.error;
  return value;
}

Result<SaveState> saveStateFromJson(const Json& value) {
  if (!value.is_object()) return Failure::error("A save state must be an object.");
  SaveState state;
  auto pending = value.find("pending");
  std::optional<std::int64_t> count = pending == value.end() ? std::nullopt : wholeNumber(*pending);
  // A missing count fails here together with a negative one. The upper bound is tested on the
  // 64-bit value, before it is narrowed to int.
  if (!count || *count < 0 || *count > std::numeric_limits<int>::max())
    return Failure::error("A save state needs a whole number pending of 0 or more.");
  state.pending = static_cast<int>(*count);
  auto error = value.find("error");
  if (error != value.end() && !error->is_null()) {
    if (!error->is_string()) return Failure::error("A save state's error must be text.");
    state.error = error->get<std::string>();
  }
  return state;
}

std::string saveFailedMessage(const Failure& failure) {
  return "Local save failed: " + failure.kind + ": " + failure.message +
         ". Keep this window open and export your work.";
}

}  // namespace tavrin::store
