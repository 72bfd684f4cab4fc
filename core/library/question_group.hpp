#pragma once

#include <cstdint>
#include <string>

#include "core/common/json.hpp"

namespace tavrin::library {

// The first group of a part's `groups` whose numbers include n; null when
// none does. The paper is a validated one, as every stored session's is.
const Json* groupHolding(const Json& groups, std::int64_t n);

// The question type a review names for a marked row: its group's
// `questionType` when the group has one, otherwise the row's `groupType`
// (the type the marking saw).
std::string questionTypeOf(const Json* group, const Json& row);

}  // namespace tavrin::library
