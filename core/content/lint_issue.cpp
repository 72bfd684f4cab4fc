/*
 * Turns lint findings into JSON, one object per finding, gathered in an array that keeps their
 * order and is [] when there are none.
 */
#include "core/content/lint_issue.hpp"

namespace tavrin::content {

Json toJson(const LintIssue& issue) {
  Json out = Json::object();
  out["level"] = issue.level;
  out["message"] = issue.message;
  return out;
}

Json toJson(const std::vector<LintIssue>& issues) {
  Json out = Json::array();
  for (const LintIssue& issue : issues) out.push_back(toJson(issue));
  return out;
}

}  // namespace tavrin::content
