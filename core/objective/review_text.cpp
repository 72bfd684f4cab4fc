/*
 * Builds the texts that review shows, putting separators only between items, so a single answer
 * stands without one.
 */
#include "core/objective/review_text.hpp"

namespace tavrin::objective {

std::string joinTexts(const std::vector<std::string>& texts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(texts[i]);
  }
  return out;
}

std::string expectedText(const std::vector<std::string>& entry) {
  if (entry.empty()) return "—";
  return joinTexts(entry, " / ");
}

}  // namespace tavrin::objective
