#pragma once

#include <string>
#include <vector>

#include "core/common/json.hpp"

namespace tavrin::content {

// One finding about a document. An error makes the document unusable for a
// scored test; a warning is shown and does not block.
struct LintIssue {
  std::string level;  // "error" or "warning"
  std::string message;

  static LintIssue error(std::string message) { return {"error", std::move(message)}; }
  static LintIssue warning(std::string message) { return {"warning", std::move(message)}; }

  bool operator==(const LintIssue&) const = default;
};

Json toJson(const LintIssue& issue);
Json toJson(const std::vector<LintIssue>& issues);

}  // namespace tavrin::content
