/*
 * Rule checks on one stored session that turn a broken field into a dotted location instead of
 * stopping, so one pass can gather many faults. The checks read through field() and report through
 * add(), which keeps locations_ in order of first report and without repeats. storedDataInvalid()
 * then joins such a list into a single refusal. The session is held by reference, so it has to
 * outlive the collector.
 */
#include "core/objective/stored_session_problems.hpp"

#include <algorithm>
#include <cmath>

namespace tavrin::objective {

namespace {

// Either side may be empty without leaving a stray dot: "test" with "" stays "test", which is how
// a finding on a document's root lands on the field itself.
std::string join(std::string_view parent, std::string_view child) {
  if (parent.empty()) return std::string(child);
  if (child.empty()) return std::string(parent);
  return std::string(parent) + "." + std::string(child);
}

// A validator's finding reads "<location>: <rule text>"; rule texts hold no
// ": ", so the last one ends the location even when a key name holds one.
std::string_view findingLocation(std::string_view message) {
  std::size_t colon = message.rfind(": ");
  std::string_view location = colon == std::string_view::npos ? std::string_view() : message.substr(0, colon);
  return location == "(root)" ? std::string_view() : location;
}

}  // namespace

// The type test comes first because get<double>() throws on a string or null.
bool isFiniteNumber(const Json& value) { return value.is_number() && std::isfinite(value.get<double>()); }

const Json* SessionProblems::field(std::string_view key) const {
  if (!session_.is_object()) return nullptr;
  auto it = session_.find(key);
  return it == session_.end() ? nullptr : &*it;
}

void SessionProblems::add(std::string location) {
  if (location.empty()) location = "(root)";
  // Two rules broken by one field reduce to the same location once the rule text is cut off, so
  // repeats are expected and dropped here.
  if (std::find(locations_.begin(), locations_.end(), location) == locations_.end())
    locations_.push_back(std::move(location));
}

void SessionProblems::text(std::string_view key) {
  const Json* value = field(key);
  if (!value || !value->is_string()) add(std::string(key));
}

void SessionProblems::finiteNumber(std::string_view key) {
  const Json* value = field(key);
  if (!value || !isFiniteNumber(*value)) add(std::string(key));
}

void SessionProblems::boolean(std::string_view key) {
  const Json* value = field(key);
  if (!value || !value->is_boolean()) add(std::string(key));
}

void SessionProblems::oneOf(std::string_view key, std::initializer_list<std::string_view> allowed) {
  const Json* value = field(key);
  bool listed = value && value->is_string() &&
                std::find(allowed.begin(), allowed.end(), value->get_ref<const std::string&>()) != allowed.end();
  if (!listed) add(std::string(key));
}

void SessionProblems::document(std::string_view key, const std::vector<content::LintIssue>& issues) {
  // With key "test", "parts[0].groups: <rule text>" is cut to "parts[0].groups", dotted to
  // "parts.0.groups" and added as "test.parts.0.groups".
  for (const content::LintIssue& issue : issues) add(join(key, dottedLocation(findingLocation(issue.message))));
}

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

Failure storedDataInvalid(const std::vector<std::string>& locations) {
  std::string message =
      "Stored exam data is invalid. Your local data has been kept. Close this window and restore a backup or contact "
      "support before starting another exam. ";
  for (std::size_t i = 0; i < locations.size(); ++i) {
    if (i > 0) message += ", ";
    message += locations[i];
  }
  return Failure::error(std::move(message));
}

}  // namespace tavrin::objective
