/*
 * Answers two calls: marking responses to a paper against its key, and turning a raw score into a
 * band. Each handler checks its arguments first and hands the accepted values to core/objective,
 * whose result goes back as JSON. Nothing is kept between calls, so the handlers are plain
 * functions and registering them needs no engine.
 */
#include <string>
#include <string_view>

#include "api/dispatcher.hpp"
#include "core/content/key_schema.hpp"
#include "core/content/paper_schema.hpp"
#include "core/objective/band.hpp"
#include "core/objective/exam_report.hpp"
#include "core/objective/mark_objective.hpp"
#include "core/objective/responses.hpp"

namespace tavrin::api {

namespace {

using Validate = content::ValidationResult (*)(const Json&);

// Marking reads only documents that passed their schemas; an invalid one
// answers with its first finding, named after the argument.
Result<Json> validDocument(const Arguments& arguments, std::string_view name, Validate validate) {
  Json raw = TAVRIN_TRY(arguments.required(name));
  content::ValidationResult result = validate(raw);
  // Relies on the validator giving at least one issue whenever ok is false.
  if (!result.ok) return Failure::error(std::string(name) + ": " + result.issues.front().message);
  // The validator's own value is passed on, not the raw argument.
  return std::move(result.value);
}

Result<Json> validResponses(const Arguments& arguments) {
  Json responses = TAVRIN_TRY(arguments.required("responses"));
  if (!responses.is_object())
    return Failure::error("The argument responses must be an object of answers by question number.");
  // Only the form of each answer is checked, not whether the paper has such a question. An empty
  // object passes, and the first bad entry ends the check.
  for (const auto& [name, value] : responses.items()) {
    if (!objective::isResponseValue(value)) {
      return Failure::error("responses." + name + ": an answer must be a text or a list of texts.");
    }
  }
  return responses;
}

Result<Json> markObjective(const Arguments& arguments) {
  Json paper = TAVRIN_TRY(validDocument(arguments, "paper", content::validatePaper));
  Json key = TAVRIN_TRY(validDocument(arguments, "key", content::validateKey));
  Json responses = TAVRIN_TRY(validResponses(arguments));
  return objective::toJson(objective::markObjective(paper, key, responses));
}

Result<Json> bandForScore(const Arguments& arguments) {
  std::int64_t raw = TAVRIN_TRY(arguments.wholeNumber("raw"));
  std::int64_t total = TAVRIN_TRY(arguments.wholeNumber("total"));
  Json section = TAVRIN_TRY(arguments.required("section"));
  if (section != "listening" && section != "reading") {
    return Failure::error("The argument section must be \"listening\" or \"reading\".");
  }
  // The comparison above also refuses a section that is not text, so get_ref can rely on a string
  // here.
  return objective::bandToJson(objective::bandForScore(raw, total, section.get_ref<const std::string&>()));
}

}  // namespace

void registerObjectiveOperations(Dispatcher& dispatcher) {
  dispatcher.add("markObjective", markObjective);
  dispatcher.add("bandForScore", bandForScore);
}

}  // namespace tavrin::api
