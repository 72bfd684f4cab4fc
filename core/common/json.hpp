#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tavrin {

// Documents keep the field order in which they are written out, so every JSON
// value of the engine is an ordered object.
using Json = nlohmann::ordered_json;

}  // namespace tavrin

namespace tavrin {

// The compact text of a value as it is stored and sent, exactly as
// value.dump(-1, ' ', false, Json::error_handler_t::replace) writes it: text
// that is not valid UTF-8 is written with replacement characters instead of
// throwing. Faster than the library on long texts (core/common/json_writer.cpp).
std::string jsonText(const Json& value);
// The same, appended to `out`.
void appendJsonText(std::string& out, const Json& value);

}  // namespace tavrin
