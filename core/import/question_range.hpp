#pragma once

#include <vector>

#include "core/common/json.hpp"
#include "core/import/book_pdf_state.hpp"

namespace tavrin::import {

enum class RangeEdge { First, Last };

// A group's questions after its "First question" or "Last question" field
// changed to `value`: the other end is kept (or, with no questions, the new
// value is both), and the range is applied only when both ends are whole
// numbers with 1 ≤ first ≤ last ≤ 40; otherwise the questions stay as they
// were. Applying keeps the prompt and options of every number already there
// and adds an empty question for each other number.
std::vector<BuilderQuestion> editQuestionRange(const std::vector<BuilderQuestion>& questions, RangeEdge edge,
                                               const Json& value);

}  // namespace tavrin::import
