/*
 * Checks a stored session field by field and gathers the location of each fault instead of
 * stopping at the first, so that one refusal can name them together. The entry point picks the
 * rules by kind: work sessions go to their own validator, objective ones through the checks here.
 * These share one fault collector, and the paper and the answer key are handed to the content
 * validators, whose findings are rewritten as paths inside the session. The session itself is only
 * read.
 */
#include "core/objective/validate_stored_session.hpp"

#include <algorithm>

#include "core/content/key_schema.hpp"
#include "core/content/paper_schema.hpp"
#include "core/productive/work_session_check.hpp"

namespace tavrin::objective {

namespace {

using store::field;
using store::isFiniteNumber;
using store::StoredFaults;

// A validator's finding reads "<location>: <rule text>"; rule texts hold no
// ": ", so the last one ends the location even when a key name holds one.
std::string_view findingLocation(std::string_view message) {
  // For a key named "a: b", the finding "a: b: must be a text" gives "a: b"; searching from the
  // left would cut it to "a". The result is a view into `message`, so it must be used while the
  // finding is alive.
  std::size_t colon = message.rfind(": ");
  std::string_view location = colon == std::string_view::npos ? std::string_view() : message.substr(0, colon);
  // A fault of the whole document has no path of its own, so it comes out empty, as does a finding
  // without a ": ".
  return location == "(root)" ? std::string_view() : location;
}

// "parts[0].groups" (a validator's location) as "parts.0.groups".
std::string dottedLocation(std::string_view validatorLocation) {
  std::string out;
  out.reserve(validatorLocation.size());
  for (char c : validatorLocation) {
    if (c == '[') {
      out += '.';
    } else if (c != ']') {
      out += c;
    }
  }
  return out;
}

void checkResponses(const Json& session, StoredFaults& faults) {
  const Json* responses = field(session, "responses");
  // A missing field and one of the wrong type are the same fault, and the return keeps the loop
  // below from running over something that is not an object.
  if (!responses || !responses->is_object()) return faults.add("responses");
  for (const auto& [name, value] : responses->items()) {
    // An empty list passes, since all_of holds for no elements; a list with a single number or
    // null in it is a fault of the whole answer, not of the element.
    bool texts =
        value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_string(); });
    if (!value.is_null() && !value.is_string() && !texts) faults.add("responses." + name);
  }
}

void checkFlagged(const Json& session, StoredFaults& faults) {
  const Json* flagged = field(session, "flagged");
  if (!flagged || !flagged->is_array()) return faults.add("flagged");
  for (std::size_t i = 0; i < flagged->size(); ++i)
    if (!isFiniteNumber((*flagged)[i])) faults.add(StoredFaults::join("flagged", i));
}

// Highlights and notes share their shape; notes add their text.
void checkMarks(const Json& session, StoredFaults& faults, std::string_view key, bool withText) {
  const Json* marks = field(session, key);
  if (!marks || !marks->is_array()) return faults.add(std::string(key));
  for (std::size_t i = 0; i < marks->size(); ++i) {
    const Json& mark = (*marks)[i];
    std::string at = StoredFaults::join(key, i);
    // A mark that is no object is reported once under its index, and the marks after it are still
    // checked.
    if (!mark.is_object()) {
      faults.add(at);
      continue;
    }
    faults.text(mark, "id", at);
    faults.finiteNumber(mark, "start", at);
    faults.finiteNumber(mark, "end", at);
    // `part` may be absent, but once present it must be a finite number like the offsets.
    if (field(mark, "part")) faults.finiteNumber(mark, "part", at);
    if (withText) faults.text(mark, "text", at);
  }
}

// The findings of a document validator (question paper, answer key) run on
// the field, moved under the field's key.
void checkDocument(const Json& session, StoredFaults& faults, std::string_view key,
                   content::ValidationResult (*validate)(const Json&)) {
  const Json* document = field(session, key);
  // Both documents are required, so a missing one is a fault in itself and the validator, which
  // needs a value to read, is not run.
  if (!document) return faults.add(std::string(key));
  content::ValidationResult result = validate(*document);
  if (result.ok) return;
  for (const content::LintIssue& issue : result.issues)
    faults.add(StoredFaults::join(key, dottedLocation(findingLocation(issue.message))));
}

// Optional: a session stored before time was counted has none.
void checkTimeSpent(const Json& session, StoredFaults& faults) {
  const Json* spent = field(session, "timeSpent");
  if (!spent) return;
  if (!spent->is_object()) return faults.add("timeSpent");
  for (const auto& [name, value] : spent->items())
    if (!isFiniteNumber(value)) faults.add("timeSpent." + name);
}

}  // namespace

store::StoredFaults objectiveSessionFaults(const Json& session) {
  StoredFaults faults;
  // With no fields to look at, the session gets a single fault for its root instead of one for
  // each required field.
  if (!session.is_object()) {
    faults.add("");
    return faults;
  }
  faults.text(session, "id");
  faults.oneOf(session, "mode", {}, {"practice", "mock"});
  faults.finiteNumber(session, "startedAt");
  faults.finiteNumber(session, "lastSeen");
  faults.finiteNumber(session, "endsAt");
  faults.boolean(session, "untimed");
  checkDocument(session, faults, "test", content::validatePaper);
  checkDocument(session, faults, "key", content::validateKey);
  checkResponses(session, faults);
  checkFlagged(session, faults);
  checkMarks(session, faults, "highlights", false);
  checkMarks(session, faults, "notes", true);
  for (const char* number : {"currentQuestion", "activePart", "audioPart", "audioIndex", "audioOffset", "volume"})
    faults.finiteNumber(session, number);
  checkTimeSpent(session, faults);
  return faults;
}

Result<Unit> validateStoredSession(const Json& value, std::string_view kind) {
  // The work session's rules belong to the work store.
  if (kind == "work") return productive::validateWorkSession(value);
  // An unknown kind is a mistake in the call and not in the stored data, so it fails with its own
  // message before the value is looked at.
  if (kind != "objective") return Failure::error("The argument kind must be \"objective\" or \"work\".");
  StoredFaults faults = objectiveSessionFaults(value);
  if (!faults.empty()) return store::storedDataInvalid(faults);
  return Unit{};
}

}  // namespace tavrin::objective
