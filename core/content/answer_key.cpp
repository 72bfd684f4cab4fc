#include "core/content/answer_key.hpp"

namespace tavrin::content {

std::vector<std::string> answersFor(const Json& key, std::int64_t n) {
  const Json& answers = key.at("answers");
  auto entry = answers.find(std::to_string(n));
  if (entry == answers.end()) return {};
  if (entry->is_string()) return {entry->get<std::string>()};
  return entry->get<std::vector<std::string>>();
}

}  // namespace tavrin::content
