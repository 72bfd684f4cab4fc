#pragma once

#include <cstdint>
#include <vector>

#include "core/common/json.hpp"

namespace tavrin::content {

// All three read validated documents.

// The group's question numbers in the group's order: every integer of an
// "mcq-multi" range (none when it runs backwards), else the `n` of each
// question.
std::vector<std::int64_t> groupNumbers(const Json& group);

// Every question number of every group of every part, ascending; a number
// declared twice appears twice.
std::vector<std::int64_t> paperNumbers(const Json& paper);

// The numbers of the `{{n}}` answer gaps in a body's texts, in text order,
// once per occurrence. Digits worth more than 2^53 − 1 make no placeholder:
// no question can carry such a number, and the text is shown as written.
std::vector<std::int64_t> placeholderNumbers(const Json& body);

}  // namespace tavrin::content
