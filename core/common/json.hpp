#pragma once

#include <nlohmann/json.hpp>

namespace tavrin {

// Documents keep the field order in which they are written out, so every JSON
// value of the engine is an ordered object.
using Json = nlohmann::ordered_json;

}  // namespace tavrin
