/*
 * Turns the editor's text into a validated package and one list of warnings. Reading or validation
 * failures end the preview, while lint and key findings only add to the list. Earlier warnings go
 * in first, so a repeated finding keeps its earlier place.
 */
#include "core/import/package_preview.hpp"

#include <algorithm>

#include "core/content/key_check.hpp"
#include "core/content/package.hpp"
#include "core/content/paper_lint.hpp"
#include "core/import/package_text.hpp"

namespace tavrin::import {

namespace {

void addOnce(std::vector<std::string>& warnings, const std::string& message) {
  if (std::find(warnings.begin(), warnings.end(), message) == warnings.end()) warnings.push_back(message);
}

void addWarnings(std::vector<std::string>& warnings, const std::vector<content::LintIssue>& issues) {
  // Findings of other levels are dropped here without a message.
  for (const content::LintIssue& issue : issues)
    if (issue.level == "warning") addOnce(warnings, issue.message);
}

}  // namespace

Result<PackagePreview> previewPackage(std::string_view packageText, const std::vector<std::string>& earlierWarnings) {
  Json package = TAVRIN_TRY(content::validatePackage(TAVRIN_TRY(readPackageText(packageText))));
  std::vector<std::string> warnings;
  for (const std::string& warning : earlierWarnings) addOnce(warnings, warning);
  const Json& sections = package.at("sections");
  for (const char* section : {"reading", "listening"}) {
    auto held = sections.find(section);
    if (held == sections.end()) continue;
    // `at` throws on a missing key, so this relies on validation having made sure of "paper" and
    // "key".
    const Json& paper = held->at("paper");
    addWarnings(warnings, content::lintPaper(paper));
    addWarnings(warnings, content::checkKeyAgainstPaper(paper, held->at("key")));
  }
  return PackagePreview{std::move(package), std::move(warnings)};
}

}  // namespace tavrin::import
