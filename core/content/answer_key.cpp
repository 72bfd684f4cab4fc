/*
 * Indexes a key's answers by name, holding views and pointers into the key's own object rather
 * than copies.
 */
#include "core/content/answer_key.hpp"

namespace tavrin::content {

AnswerLookup::AnswerLookup(const Json& key) {
  for (const auto& [name, answer] : key.at("answers").get_ref<const Json::object_t&>()) entries_.emplace(name, &answer);
}

std::vector<std::string> AnswerLookup::answersFor(std::int64_t n) const {
  auto entry = entries_.find(std::to_string(n));
  if (entry == entries_.end()) return {};
  const Json& answer = *entry->second;
  // A bare string counts as a list of one, so "B" gives {"B"}.
  if (answer.is_string()) return {answer.get<std::string>()};
  return answer.get<std::vector<std::string>>();
}

}  // namespace tavrin::content
