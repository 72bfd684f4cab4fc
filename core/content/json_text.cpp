/*
 * Turns readJson's outcome into a ValidationResult, so callers handle a syntax fault like any
 * other validation error.
 */
#include "core/content/json_text.hpp"

#include "core/common/json_reader.hpp"

namespace tavrin::content {

ValidationResult parseJsonText(std::string_view text) {
  Result<Json> parsed = readJson(text);
  if (!parsed.ok()) return ValidationResult::failure({LintIssue::error("Not valid JSON — " + parsed.failure().message)});
  return ValidationResult::success(std::move(parsed).value());
}

}  // namespace tavrin::content
