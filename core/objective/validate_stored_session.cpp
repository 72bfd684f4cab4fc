#include "core/objective/validate_stored_session.hpp"

#include <algorithm>

#include "core/content/key_schema.hpp"
#include "core/content/paper_schema.hpp"
#include "core/objective/stored_session_problems.hpp"
#include "core/productive/work_session_check.hpp"

namespace tavrin::objective {

namespace {

void checkResponses(SessionProblems& problems) {
  const Json* responses = problems.field("responses");
  if (!responses || !responses->is_object()) return problems.add("responses");
  for (const auto& [name, value] : responses->items()) {
    bool texts = value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_string(); });
    if (!value.is_null() && !value.is_string() && !texts) problems.add("responses." + name);
  }
}

void checkFlagged(SessionProblems& problems) {
  const Json* flagged = problems.field("flagged");
  if (!flagged || !flagged->is_array()) return problems.add("flagged");
  for (std::size_t i = 0; i < flagged->size(); ++i)
    if (!isFiniteNumber((*flagged)[i])) problems.add("flagged." + std::to_string(i));
}

// Highlights and notes share their shape; notes add their text.
void checkMarks(SessionProblems& problems, std::string_view key, bool withText) {
  const Json* marks = problems.field(key);
  std::string list(key);
  if (!marks || !marks->is_array()) return problems.add(list);
  for (std::size_t i = 0; i < marks->size(); ++i) {
    const Json& mark = (*marks)[i];
    std::string at = list + "." + std::to_string(i);
    if (!mark.is_object()) {
      problems.add(at);
      continue;
    }
    auto fieldIs = [&](const char* name, auto test, bool optional) {
      auto it = mark.find(name);
      if (it == mark.end() ? !optional : !test(*it)) problems.add(at + "." + name);
    };
    auto text = [](const Json& v) { return v.is_string(); };
    fieldIs("id", text, false);
    fieldIs("start", isFiniteNumber, false);
    fieldIs("end", isFiniteNumber, false);
    fieldIs("part", isFiniteNumber, true);
    if (withText) fieldIs("text", text, false);
  }
}

void checkDocument(SessionProblems& problems, std::string_view key, content::ValidationResult (*validate)(const Json&)) {
  const Json* document = problems.field(key);
  if (!document) return problems.add(std::string(key));
  content::ValidationResult result = validate(*document);
  if (!result.ok) problems.document(key, result.issues);
}

}  // namespace

std::vector<std::string> objectiveSessionProblems(const Json& session) {
  SessionProblems problems(session);
  if (!problems.isObject()) {
    problems.add("");
    return problems.locations();
  }
  problems.text("id");
  problems.oneOf("mode", {"practice", "mock"});
  problems.finiteNumber("startedAt");
  problems.finiteNumber("lastSeen");
  problems.finiteNumber("endsAt");
  problems.boolean("untimed");
  checkDocument(problems, "test", content::validatePaper);
  checkDocument(problems, "key", content::validateKey);
  checkResponses(problems);
  checkFlagged(problems);
  checkMarks(problems, "highlights", false);
  checkMarks(problems, "notes", true);
  for (const char* number : {"currentQuestion", "activePart", "audioPart", "audioIndex", "audioOffset", "volume"})
    problems.finiteNumber(number);
  return problems.locations();
}

Result<Unit> validateStoredSession(const Json& value, std::string_view kind) {
  // The work session's rules belong to the work store.
  if (kind == "work") return productive::validateWorkSession(value);
  if (kind != "objective") return Failure::error("The argument kind must be \"objective\" or \"work\".");
  std::vector<std::string> locations = objectiveSessionProblems(value);
  if (!locations.empty()) return storedDataInvalid(locations);
  return Unit{};
}

}  // namespace tavrin::objective
