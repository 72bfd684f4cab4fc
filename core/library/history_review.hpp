#pragma once

#include "core/common/json.hpp"

namespace tavrin::library {

// What the review of one checked history entry shows that a rule decides,
// beside the entry itself:
// - Listening, Reading: {formattedBand, fullLength, questions, highlights,
//   timeSpent}: `reviewedQuestions` of its paper and report, the line
//   counting the highlight ranges saved with it ("1 highlight range saved
//   with this exam."), and `objective::timeSpentDisplay` of its session;
// - Writing: {minutes, tasks: [{words, minimumReached}, …]}, the minimum a
//   fixed 150 words for Task 1 and 250 for Task 2 whatever the paper asked;
// - Speaking: {}.
Json historyReview(const Json& entry);

// [{part, group, type, typeName, prompt}], one per row of the report's
// `questions`: the indexes of the row's part in the paper and of the first
// group of that part holding its number (null when there is none), the type
// its heading names and its readable name, and the prompt line (null when
// the question has none to show). A row without a whole `n` and `part` finds
// no part. The history's review and the results screen both show these.
Json reviewedQuestions(const Json& paper, const Json& report);

}  // namespace tavrin::library
