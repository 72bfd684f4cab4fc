#pragma once

#include <string_view>
#include <vector>

#include "core/common/json.hpp"
#include "core/content/lint_issue.hpp"

namespace tavrin::content {

// A validated paper measured against the section a screen was opened for
// ("listening" or "reading"): nothing when they agree, else one error that
// names both and the section to pick instead. A Listening paper sat as
// Reading would start without its recordings, and the other way round with
// a clock meant for the other section.
std::vector<LintIssue> checkPaperType(const Json& paper, std::string_view type);

}  // namespace tavrin::content
