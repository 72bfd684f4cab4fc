#pragma once

#include <vector>

#include "core/common/json.hpp"
#include "core/content/lint_issue.hpp"

namespace tavrin::content {

// Warnings about a validated key measured against its validated paper:
// questions without an answer, answers without a question, and matching
// answers that name none of the group's option keys.
std::vector<LintIssue> checkKeyAgainstPaper(const Json& paper, const Json& key);

}  // namespace tavrin::content
