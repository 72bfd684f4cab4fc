#pragma once

#include <vector>

#include "core/common/json.hpp"
#include "core/content/lint_issue.hpp"

namespace tavrin::content {

// The structural findings about a validated paper, in a fixed order: parts,
// audio, each group, repeated numbers, gaps in the numbering, the first
// number, then the audio and passages the paper's type calls for.
std::vector<LintIssue> lintPaper(const Json& paper);

}  // namespace tavrin::content
