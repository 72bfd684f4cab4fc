#pragma once

#include "core/common/json.hpp"
#include "core/content/validation_result.hpp"

namespace tavrin::content {

// Validates a question paper (format version 1). The validated paper holds
// only the listed fields, in their documented order, with defaults filled in.
ValidationResult validatePaper(const Json& value);

}  // namespace tavrin::content
