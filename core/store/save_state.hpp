#pragma once

#include <optional>
#include <string>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::store {

// The observable state of the write queue, shown by the save indicator.
struct SaveState {
  int pending = 0;
  std::optional<std::string> error;

  bool operator==(const SaveState&) const = default;
};

// {"pending": n} with "error" present only while a failure stands.
Json toJson(const SaveState& state);
Result<SaveState> saveStateFromJson(const Json& value);

// The text a failed write leaves in the save state.
std::string saveFailedMessage(const Failure& failure);

}  // namespace tavrin::store
