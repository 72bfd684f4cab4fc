/*
 * Rebuilds a group's question list when one end of its number range is edited; an unusable value
 * or range gives the list back as it was.
 */
#include "core/import/question_range.hpp"

#include <algorithm>
#include <cmath>

namespace tavrin::import {

namespace {

// The panel's number field gives a number, or text while it is being typed;
// only a whole number counts.
std::optional<double> wholeValue(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  double number = value.get<double>();
  if (!std::isfinite(number) || number != std::floor(number)) return std::nullopt;
  return number;
}

}  // namespace

std::vector<BuilderQuestion> editQuestionRange(const std::vector<BuilderQuestion>& questions, RangeEdge edge,
                                               const Json& value) {
  std::optional<double> typed = wholeValue(value);
  if (!typed) return questions;
  double first = *typed;
  double last = *typed;
  if (!questions.empty()) {
    if (edge == RangeEdge::First) {
      last = questions.back().n;
    } else {
      first = questions.front().n;
    }
  }
  // The end taken from the list has not been tested yet, so both are; the bounds also hold the
  // loop below to 40 rounds.
  if (first != std::floor(first) || last != std::floor(last) || first < 1 || first > last || last > 40)
    return questions;
  std::vector<BuilderQuestion> applied;
  for (double n = first; n <= last; ++n) {
    // With questions 5 to 8, a first of 7 copies 7 and 8 and drops 5 and 6, while a first of 4
    // adds an empty 4.
    auto kept = std::find_if(questions.begin(), questions.end(), [n](const BuilderQuestion& q) { return q.n == n; });
    applied.push_back(kept != questions.end() ? *kept : BuilderQuestion{n, "", ""});
  }
  return applied;
}

}  // namespace tavrin::import
