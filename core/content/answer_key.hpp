#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/common/json.hpp"

namespace tavrin::content {

// The entries of a validated key, indexed once: the ordered object behind a
// key searches its names one by one, which a question-by-question reader
// would repeat for every question.
class AnswerLookup {
 public:
  // `key` must outlive the lookup.
  explicit AnswerLookup(const Json& key);

  // The accepted answers of question `n`, as written. An entry is found only
  // under the plain decimal number ("7", never "07"); a question without one
  // has no answers.
  std::vector<std::string> answersFor(std::int64_t n) const;

 private:
  std::unordered_map<std::string_view, const Json*> entries_;
};

}  // namespace tavrin::content
