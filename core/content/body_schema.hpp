#pragma once

#include <optional>
#include <string>

#include "core/common/json.hpp"
#include "core/content/schema_reader.hpp"
#include "core/content/validation_result.hpp"

namespace tavrin::content {

// A group's structured text with gaps, discriminated by `kind`: "flow",
// "text", "list", "notes" or "table".
std::optional<Json> readGroupBody(SchemaReader& reader, const Json& value, const std::string& location);

// Validates a body on its own; locations start at the body.
ValidationResult validateGroupBody(const Json& value);

}  // namespace tavrin::content
