#pragma once

#include <optional>
#include <string>

#include "core/common/json.hpp"
#include "core/content/schema_reader.hpp"
#include "core/content/validation_result.hpp"

namespace tavrin::content {

// Question numbers run from 1 to 200, and so do both ends of an "mcq-multi"
// range: a bounded range keeps every group's list of numbers small.
inline constexpr std::int64_t kFirstQuestionNumber = 1;
inline constexpr std::int64_t kLastQuestionNumber = 200;

// A question group, discriminated by `type`: "mcq", "mcq-multi", "gap",
// "tf-ng", "yn-ng" or "matching".
std::optional<Json> readQuestionGroup(SchemaReader& reader, const Json& value, const std::string& location);

// Validates a group on its own; locations start at the group.
ValidationResult validateQuestionGroup(const Json& value);

}  // namespace tavrin::content
