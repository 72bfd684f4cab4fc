#pragma once

#include <nlohmann/json.hpp>

namespace tavrin {

// Documents keep the field order in which they are written out, so every JSON
// value of the engine is an ordered object.
using Json = nlohmann::ordered_json;

}  // namespace tavrin

namespace tavrin {

// The compact text of a value as it is stored and sent. Text that is not
// valid UTF-8 is written with replacement characters instead of throwing.
inline std::string jsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace tavrin
