#pragma once

#include <vector>

#include "core/common/json.hpp"
#include "core/content/lint_issue.hpp"

namespace tavrin::content {

// The outcome of reading a document: the validated value, or every finding
// that kept it from being valid. Findings are values, never exceptions, so the
// caller decides whether to show, refuse or carry on.
struct ValidationResult {
  bool ok = false;
  Json value;                     // set when ok
  std::vector<LintIssue> issues;  // set when not ok

  static ValidationResult success(Json value) { return {true, std::move(value), {}}; }
  static ValidationResult failure(std::vector<LintIssue> issues) { return {false, Json(), std::move(issues)}; }
};

// {"ok":true,"value":…} or {"ok":false,"issues":[{"level":…,"message":…}]}.
Json toJson(const ValidationResult& result);

}  // namespace tavrin::content
