#pragma once

#include "core/common/json.hpp"
#include "core/content/validation_result.hpp"

namespace tavrin::content {

// Validates an answer key (format version 1). Entries keep the order in which
// they were written; `normalization`, when present, gets its defaults.
ValidationResult validateKey(const Json& value);

}  // namespace tavrin::content
