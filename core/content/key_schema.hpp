#pragma once

#include "core/common/json.hpp"
#include "core/content/schema_reader.hpp"
#include "core/content/validation_result.hpp"

namespace tavrin::content {

// Validates an answer key (format version 1). Entries keep the order in which
// they were written; `normalization`, when present, gets its defaults.
ValidationResult validateKey(const Json& value);

// The same, as one part of a larger document: findings are located from
// `location` on and go to `reader`.
std::optional<Json> readAnswerKey(SchemaReader& reader, const Json& value, const std::string& location);

}  // namespace tavrin::content
