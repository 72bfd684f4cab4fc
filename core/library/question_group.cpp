/*
 * Finds the question group a number belongs to, and names a question's type from that group or,
 * failing that, from its marked row.
 */
#include "core/library/question_group.hpp"

#include <algorithm>
#include <vector>

#include "core/content/question_numbers.hpp"

namespace tavrin::library {

const Json* groupHolding(const Json& groups, std::int64_t n) {
  if (!groups.is_array()) return nullptr;
  for (const Json& group : groups) {
    std::vector<std::int64_t> numbers = content::groupNumbers(group);
    // The pointer leads into `groups` itself, so it holds only while the caller's paper lives
    // unchanged.
    if (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) return &group;
  }
  return nullptr;
}

std::string questionTypeOf(const Json* group, const Json& row) {
  if (group != nullptr) {
    if (auto type = group->find("questionType"); type != group->end() && type->is_string()) return *type;
  }
  auto type = row.find("groupType");
  return type != row.end() && type->is_string() ? type->get<std::string>() : std::string();
}

}  // namespace tavrin::library
