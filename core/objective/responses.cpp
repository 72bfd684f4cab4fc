/*
 * Indexes a session's answers by question number without copying them, and reads each as one text
 * or as a list of choices.
 */
#include "core/objective/responses.hpp"

#include <algorithm>

#include "core/objective/review_text.hpp"

namespace tavrin::objective {

Responses::Responses(const Json& responses) {
  // The entries point into the caller's object, both names and values, so it must not be changed
  // or destroyed while the lookup is in use.
  for (const auto& [name, value] : responses.get_ref<const Json::object_t&>()) entries_.emplace(name, &value);
}

const Json* Responses::find(std::int64_t n) const {
  auto it = entries_.find(std::to_string(n));
  return it == entries_.end() ? nullptr : it->second;
}

std::vector<std::string> Responses::choices(std::int64_t n) const {
  const Json* value = find(n);
  if (value == nullptr) return {};
  if (value->is_string()) {
    const std::string& text = value->get_ref<const std::string&>();
    if (text.empty()) return {};
    return {text};
  }
  std::vector<std::string> out;
  // Null ends here with no choices, and given() then joins nothing into "".
  if (!value->is_array()) return out;
  for (const Json& item : *value) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

std::string Responses::given(std::int64_t n) const {
  const Json* value = find(n);
  if (value == nullptr) return "";
  if (value->is_string()) return value->get<std::string>();
  return joinTexts(choices(n), ", ");
}

// Stricter than choices(): one item that is not text rules out the whole list here, while
// choices() just skips it.
bool isResponseValue(const Json& value) {
  if (value.is_string() || value.is_null()) return true;
  return value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& item) { return item.is_string(); });
}

}  // namespace tavrin::objective
