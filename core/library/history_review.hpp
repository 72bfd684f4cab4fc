#pragma once

#include "core/common/json.hpp"

namespace tavrin::library {

// What the review of one checked history entry shows that a rule decides,
// beside the entry itself:
// - Listening, Reading: {formattedBand, fullLength, questions: [{part, group,
//   type, prompt}]}, one per report row: the indexes of the row's part in the
//   paper and of the first group of that part holding its number (null when
//   there is none), the type its heading names, and the prompt line (null
//   when the question has none to show);
// - Writing: {minutes, tasks: [{words, minimumReached}, …]}, the minimum a
//   fixed 150 words for Task 1 and 250 for Task 2 whatever the paper asked;
// - Speaking: {}.
Json historyReview(const Json& entry);

}  // namespace tavrin::library
