#pragma once

#include "core/common/json.hpp"
#include "core/objective/exam_store.hpp"

namespace tavrin::api {

// {version, state} of the exam store as every answer and the live link give
// it, with the report's display worked out on the way out.
Json examStateAnswer(const objective::ExamStore::Snapshot& snapshot);

}  // namespace tavrin::api
