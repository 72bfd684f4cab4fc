#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/common/json.hpp"

namespace tavrin::objective {

// A session's answers, looked up by question number under its plain decimal
// text ("7", as the key names it). An answer is a text or a list of texts;
// null, like an absent name, means nothing was given.
class Responses {
 public:
  // `responses` must be an object and must outlive the lookup.
  explicit Responses(const Json& responses);

  // The answer as review shows it: a text as it stands, a list joined with
  // ", ", or "" when nothing was given.
  std::string given(std::int64_t n) const;

  // The choices of an "mcq-multi" group, stored under its first number: a
  // list as it stands, a non-empty text as a list of one, else none.
  std::vector<std::string> choices(std::int64_t n) const;

 private:
  const Json* find(std::int64_t n) const;

  std::unordered_map<std::string_view, const Json*> entries_;
};

// Whether a value is one of the answer forms above.
bool isResponseValue(const Json& value);

}  // namespace tavrin::objective
