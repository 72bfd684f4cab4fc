#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/content/lint_issue.hpp"

namespace tavrin::objective {

// Collects the locations of the faults of a stored session (objective or
// work). A location is the path of keys and list indexes inside the session
// joined with "." ("test.parts.0.groups"); the whole value reads "(root)".
// Both session stores share it so that their refusal reads the same way.
class SessionProblems {
 public:
  explicit SessionProblems(const Json& session) : session_(session) {}

  const Json& session() const { return session_; }
  bool isObject() const { return session_.is_object(); }
  // The field, or nullptr when the session is not an object or lacks it.
  const Json* field(std::string_view key) const;

  void add(std::string location);
  // Each rule reports the field's location when the field breaks it; an
  // absent field breaks every rule that is not `optional…`.
  void text(std::string_view key);
  void finiteNumber(std::string_view key);
  void boolean(std::string_view key);
  void oneOf(std::string_view key, std::initializer_list<std::string_view> allowed);
  // The findings of a document validator (question paper, answer key, …) run
  // on the field, moved under the field's key.
  void document(std::string_view key, const std::vector<content::LintIssue>& issues);

  const std::vector<std::string>& locations() const { return locations_; }

 private:
  const Json& session_;
  std::vector<std::string> locations_;
};

bool isFiniteNumber(const Json& value);

// "parts[0].groups" (a validator's location) as "parts.0.groups"; "" for the root.
std::string dottedLocation(std::string_view validatorLocation);

// The refusal that stops the application: nothing stored is deleted or rewritten.
Failure storedDataInvalid(const std::vector<std::string>& locations);

}  // namespace tavrin::objective
