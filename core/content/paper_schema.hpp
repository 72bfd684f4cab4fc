#pragma once

#include "core/common/json.hpp"
#include "core/content/schema_reader.hpp"
#include "core/content/validation_result.hpp"

namespace tavrin::content {

// Validates a question paper (format version 1). The validated paper holds
// only the listed fields, in their documented order, with defaults filled in.
ValidationResult validatePaper(const Json& value);

// The same, as one part of a larger document: findings are located from
// `location` on and go to `reader`.
std::optional<Json> readQuestionPaper(SchemaReader& reader, const Json& value, const std::string& location);

}  // namespace tavrin::content
