/*
 * Offers the checks of core/content as operations: each takes JSON or text from the arguments,
 * calls one content function and sends its result back. validatePaper and validateKey report on
 * whatever they are given, so an invalid value is still a successful call whose answer holds the
 * findings. The operations that work on a paper, key, group or body pass it through validArgument
 * first and fail when it is invalid. No engine or store is used, so these can be registered
 * without a data folder.
 */
#include <string>
#include <string_view>

#include "api/dispatcher.hpp"
#include "core/content/body_schema.hpp"
#include "core/content/group_schema.hpp"
#include "core/content/json_text.hpp"
#include "core/content/key_check.hpp"
#include "core/content/key_schema.hpp"
#include "core/content/paper_lint.hpp"
#include "core/content/paper_schema.hpp"
#include "core/content/paper_type_check.hpp"
#include "core/content/question_numbers.hpp"

namespace tavrin::api {

namespace {

using content::ValidationResult;
using Validate = ValidationResult (*)(const Json&);

// The operations that read a paper, key, group or body expect a valid one; an
// invalid argument answers with its first finding, named after the argument.
Result<Json> validArgument(const Arguments& arguments, std::string_view name, Validate validate) {
  Json raw = TAVRIN_TRY(arguments.required(name));
  ValidationResult result = validate(raw);
  // front() relies on a failed result holding at least one finding.
  if (!result.ok) return Failure::error(std::string(name) + ": " + result.issues.front().message);
  // The validator's own value goes on, not the raw argument. The move is spelled out because a
  // member of a local is not moved by itself.
  return std::move(result.value);
}

Operation validation(std::string_view name, Validate validate) {
  // The view is kept as long as the operation, so the name must be a literal or live as long; a
  // temporary string would dangle after registration.
  return [name, validate](const Arguments& arguments) -> Result<Json> {
    Json raw = TAVRIN_TRY(arguments.required(name));
    return content::toJson(validate(raw));
  };
}

Result<Json> parseJsonText(const Arguments& arguments) {
  // The text to parse travels as a string inside the body, so the request stays valid JSON even
  // when that text is not.
  return content::toJson(content::parseJsonText(TAVRIN_TRY(arguments.text("text"))));
}

Result<Json> lintPaper(const Arguments& arguments) {
  Json paper = TAVRIN_TRY(validArgument(arguments, "paper", content::validatePaper));
  return content::toJson(content::lintPaper(paper));
}

Result<Json> checkKeyAgainstPaper(const Arguments& arguments) {
  Json paper = TAVRIN_TRY(validArgument(arguments, "paper", content::validatePaper));
  // Read second, so when both are invalid only the paper's finding is answered.
  Json key = TAVRIN_TRY(validArgument(arguments, "key", content::validateKey));
  return content::toJson(content::checkKeyAgainstPaper(paper, key));
}

Result<Json> checkPaperType(const Arguments& arguments) {
  Json paper = TAVRIN_TRY(validArgument(arguments, "paper", content::validatePaper));
  Json type = TAVRIN_TRY(arguments.required("type"));
  // Any value that is not text compares unequal to both, so 5 or null is refused here; get_ref
  // below would throw on it.
  if (type != "listening" && type != "reading") {
    return Failure::error("The argument type must be \"listening\" or \"reading\".");
  }
  return content::toJson(content::checkPaperType(paper, type.get_ref<const std::string&>()));
}

Result<Json> groupNumbers(const Arguments& arguments) {
  Json group = TAVRIN_TRY(validArgument(arguments, "group", content::validateQuestionGroup));
  return Json(content::groupNumbers(group));
}

Result<Json> paperNumbers(const Arguments& arguments) {
  Json paper = TAVRIN_TRY(validArgument(arguments, "paper", content::validatePaper));
  return Json(content::paperNumbers(paper));
}

Result<Json> placeholderNumbers(const Arguments& arguments) {
  Json body = TAVRIN_TRY(validArgument(arguments, "body", content::validateGroupBody));
  return Json(content::placeholderNumbers(body));
}

}  // namespace

void registerContentOperations(Dispatcher& dispatcher) {
  dispatcher.add("parseJsonText", parseJsonText);
  // Both validators read an argument called "value", unlike the operations below, which name
  // theirs after its kind.
  dispatcher.add("validatePaper", validation("value", content::validatePaper));
  dispatcher.add("validateKey", validation("value", content::validateKey));
  dispatcher.add("lintPaper", lintPaper);
  dispatcher.add("checkKeyAgainstPaper", checkKeyAgainstPaper);
  dispatcher.add("checkPaperType", checkPaperType);
  dispatcher.add("groupNumbers", groupNumbers);
  dispatcher.add("paperNumbers", paperNumbers);
  dispatcher.add("placeholderNumbers", placeholderNumbers);
}

}  // namespace tavrin::api
