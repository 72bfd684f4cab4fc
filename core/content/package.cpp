/*
 * Decides whether a test package is usable and returns its validated copy. The schema pass comes
 * first, because the later checks read fields without testing that they exist. Each objective
 * section present then has its paper linted and its key compared with the paper's question
 * numbers. Writing and Speaking sections get no check here beyond the schema.
 */
#include "core/content/package.hpp"

#include <string>
#include <vector>

#include "core/content/answer_key.hpp"
#include "core/content/package_schema.hpp"
#include "core/content/paper_lint.hpp"
#include "core/content/question_numbers.hpp"

namespace tavrin::content {

namespace {

std::string joinMessages(const std::vector<LintIssue>& issues) {
  std::string text;
  for (const LintIssue& issue : issues) {
    if (!text.empty()) text += '\n';
    text += issue.message;
  }
  return text;
}

std::string joinNumbers(const std::vector<std::int64_t>& numbers) {
  std::string text;
  for (std::int64_t n : numbers) {
    if (!text.empty()) text += ", ";
    text += std::to_string(n);
  }
  return text;
}

// A scored test needs a usable paper and an answer for each of its
// questions; lint warnings do not stand in the way.
Result<Unit> checkObjectiveSection(const std::string& name, const Json& section) {
  const Json& paper = section["paper"];
  if (paper["type"] != name) return Failure::error(name + ": paper type does not match section");

  // Only errors are kept, so a paper whose findings are all warnings passes.
  std::vector<LintIssue> errors;
  for (LintIssue& issue : lintPaper(paper))
    if (issue.level == "error") errors.push_back(std::move(issue));

  // Every declaration counts, so a number declared twice is listed twice.
  AnswerLookup answers(section["key"]);
  std::vector<std::int64_t> unanswered;
  // With 3 declared twice, 5 once and neither answered, the message lists "3, 3, 5".
  for (std::int64_t n : paperNumbers(paper))
    if (answers.answersFor(n).empty()) unanswered.push_back(n);
  if (!unanswered.empty()) {
    return Failure::error(name + ": missing answers for " + joinNumbers(unanswered) +
                          ". Complete the key before saving or starting a scored test.");
  }
  // Reported after the unanswered numbers: when a section has both problems, the message names
  // only the missing answers, and the lint errors show once the key is complete.
  if (!errors.empty()) return Failure::error(joinMessages(errors));
  return Unit{};
}

}  // namespace

Result<Json> validatePackage(const Json& value) {
  ValidationResult schema = readTestPackage(value);
  if (!schema.ok) return Failure::error(joinMessages(schema.issues));

  Json package = std::move(schema.value);
  const Json& sections = package["sections"];
  if (sections.empty()) return Failure::error("At least one section is required.");
  for (const char* name : {"reading", "listening"}) {
    if (auto section = sections.find(name); section != sections.end())
      TAVRIN_TRY(checkObjectiveSection(name, *section));
  }
  return package;
}

}  // namespace tavrin::content
