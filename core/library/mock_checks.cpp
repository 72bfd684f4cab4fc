#include "core/library/mock_checks.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/common/numbers.hpp"
#include "core/content/package.hpp"
#include "core/content/paper_schema.hpp"
#include "core/content/question_numbers.hpp"
#include "core/content/schema_reader.hpp"
#include "core/store/stored_faults.hpp"

namespace tavrin::library {

namespace {

using store::field;

constexpr std::int64_t kMockQuestions = 40;

bool isSection(const Json& sections, const char* name) {
  const Json* section = field(sections, name);
  return section && section->is_object();
}

bool partsAreSequential(const Json& paper) {
  const Json& parts = paper["parts"];
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (wholeNumber(parts[i]["part"]) != static_cast<std::int64_t>(i + 1)) return false;
  return true;
}

bool holdsOneToFortyOnce(const Json& paper) {
  std::vector<std::int64_t> numbers = content::paperNumbers(paper);
  if (numbers.size() != kMockQuestions) return false;
  for (std::int64_t i = 0; i < kMockQuestions; ++i)
    if (numbers[i] != i + 1) return false;
  return true;
}

// Read from the key as given: validation would refuse an empty answer with a
// message of its own, and this one tells the candidate what to do.
bool answersEveryQuestion(const Json& key) {
  const Json* answers = field(key, "answers");
  for (std::int64_t n = 1; n <= kMockQuestions; ++n) {
    const Json* answer = answers ? field(*answers, std::to_string(n)) : nullptr;
    bool given = answer && ((answer->is_string() && !answer->get_ref<const std::string&>().empty()) ||
                            (answer->is_array() && !answer->empty()));
    if (!given) return false;
  }
  return true;
}

// The paper's findings as validatePackage words them, located from the
// package's root, one per line.
std::string findings(const std::vector<content::LintIssue>& issues) {
  std::string text;
  for (const content::LintIssue& issue : issues) text += (text.empty() ? "" : "\n") + issue.message;
  return text;
}

Result<Unit> checkSection(const Json& section, const std::string& name, std::size_t partCount) {
  // The paper's own rules come first: the checks below read its parts and
  // questions, which only a valid paper is sure to have.
  const Json* given = field(section, "paper");
  content::SchemaReader reader;
  std::optional<Json> read = content::readQuestionPaper(reader, given ? *given : Json(), "sections." + name + ".paper");
  content::ValidationResult paper = reader.finish(std::move(read));
  if (!paper.ok) return Failure::error(findings(paper.issues));
  if (!partsAreSequential(paper.value))
    return Failure::error(name + ": Part numbers must be sequential, starting at 1.");
  if (!holdsOneToFortyOnce(paper.value))
    return Failure::error(name + ": Full Mock requires question numbers 1–40 exactly once.");
  if (paper.value["parts"].size() != partCount)
    return Failure::error(name + ": incorrect number of parts for Full Mock.");
  const Json* key = field(section, "key");
  if (!key || !answersEveryQuestion(*key))
    return Failure::error(name + ": Complete the answer key before starting Full Mock.");
  return Unit{};
}

}  // namespace

Result<Json> checkMockRun(const Json& test) {
  const Json* sections = field(test, "sections");
  if (!sections || !isSection(*sections, "listening") || !isSection(*sections, "reading") ||
      !isSection(*sections, "writing"))
    return Failure::error("Full Mock requires Listening, Reading and Writing. Import the missing sections.");
  TAVRIN_TRY(checkSection((*sections)["listening"], "listening", 4));
  TAVRIN_TRY(checkSection((*sections)["reading"], "reading", 3));
  return content::validatePackage(test);
}

}  // namespace tavrin::library
