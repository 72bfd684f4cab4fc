#pragma once

#include <cstdint>
#include <vector>

#include "core/common/json.hpp"
#include "core/content/answer_key.hpp"
#include "core/objective/exam_report.hpp"
#include "core/objective/normalise_answer.hpp"
#include "core/objective/responses.hpp"

namespace tavrin::objective {

// Marks an "mcq-multi" group of part `part`: one row per number of its range,
// in range order. The candidate's letters are matched to the questions so
// that as many questions as possible earn a mark, whatever order the letters
// were ticked in, and no letter is credited twice.
std::vector<QuestionResult> markMcqMultiGroup(const Json& group, std::int64_t part, const content::AnswerLookup& key,
                                              const Responses& responses, const Normalization& normalization);

}  // namespace tavrin::objective
