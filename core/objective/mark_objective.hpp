#pragma once

#include "core/common/json.hpp"
#include "core/objective/exam_report.hpp"

namespace tavrin::objective {

// Marks a submitted Listening or Reading session. `paper` and `key` are
// validated documents and `responses` an object of answers by question number
// (see Responses). Pure: the same inputs always give the same report, and a
// valid paper and key never make it fail.
ExamReport markObjective(const Json& paper, const Json& key, const Json& responses);

}  // namespace tavrin::objective
