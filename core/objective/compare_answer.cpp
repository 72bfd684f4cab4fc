/*
 * Tests an answer in order of strictness: blank fails, an exact match wins, and normalised text is
 * the last resort.
 */
#include "core/objective/compare_answer.hpp"

#include <algorithm>

#include "core/common/text.hpp"

namespace tavrin::objective {

Comparison compareAnswer(std::string_view given, const std::vector<std::string>& accepted,
                         const Normalization& normalization) {
  if (text::isBlank(given)) return {};
  if (std::find(accepted.begin(), accepted.end(), given) != accepted.end()) return {true, false};
  std::string normalised = normaliseAnswer(given, normalization);
  bool hit = std::any_of(accepted.begin(), accepted.end(), [&](const std::string& answer) {
    return normaliseAnswer(answer, normalization) == normalised;
  });
  // Exact matches have already returned, so a hit here is lenient by definition.
  return {hit, hit};
}

}  // namespace tavrin::objective
