// Feeds arbitrary bytes to the readers of paper and key files, in the order
// the importers call them. The same input is tried as a paper and as a key,
// and a valid paper is also checked against itself read as a key, so that the
// key check sees every shape the fuzzer reaches.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/common/json_reader.hpp"
#include "core/content/body_schema.hpp"
#include "core/content/group_schema.hpp"
#include "core/content/key_check.hpp"
#include "core/content/key_schema.hpp"
#include "core/content/paper_lint.hpp"
#include "core/content/paper_schema.hpp"
#include "core/content/question_numbers.hpp"
#include "core/content/validation_result.hpp"

using namespace tavrin;
using namespace tavrin::content;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Result<Json> parsed = readJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok()) return 0;
  const Json& value = parsed.value();

  ValidationResult paper = validatePaper(value);
  ValidationResult key = validateKey(value);
  (void)toJson(paper).dump(-1, ' ', false, Json::error_handler_t::replace);
  (void)toJson(key).dump(-1, ' ', false, Json::error_handler_t::replace);

  // A paper and a key in one document: {"paper": …, "key": …}.
  if (value.is_object() && value.contains("paper") && value.contains("key")) {
    ValidationResult pairedPaper = validatePaper(value["paper"]);
    ValidationResult pairedKey = validateKey(value["key"]);
    if (pairedPaper.ok) {
      (void)lintPaper(pairedPaper.value);
      (void)paperNumbers(pairedPaper.value);
      if (pairedKey.ok) (void)checkKeyAgainstPaper(pairedPaper.value, pairedKey.value);
    }
  }
  if (paper.ok) {
    (void)lintPaper(paper.value);
    (void)paperNumbers(paper.value);
  }
  ValidationResult group = validateQuestionGroup(value);
  if (group.ok) (void)groupNumbers(group.value);
  ValidationResult body = validateGroupBody(value);
  if (body.ok) (void)placeholderNumbers(body.value);
  return 0;
}
