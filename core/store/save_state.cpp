#include "core/store/save_state.hpp"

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
  if (pending == value.end() || !pending->is_number_integer())
    return Failure::error("A save state needs a whole number pending.");
  state.pending = pending->get<int>();
  auto error = value.find("error");
  if (error != value.end() && !error->is_null()) {
    if (!error->is_string()) return Failure::error("A save state's error must be text.");
    state.error = error->get<std::string>();
  }
  return state;
}

std::string saveFailedMessage(const Failure& failure) {
  return "Local save failed: " + failure.kind + ": " + failure.message + ". Keep this window open and export your work.";
}

}  // namespace tavrin::store
