/*
 * Builds a JSON object of answers from pairs of key and typed text. The pairs are sorted through
 * pointers, so no text is copied for it, with arrayIndex deciding which keys count as numbers.
 * Each text then passes through wellFormedUtf8 and acceptedAnswer on its way into the object.
 */
#include "core/import/accepted_answers.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/common/text.hpp"

namespace tavrin::import {

namespace {

// The key as an index of the page's objects: plain decimal without leading
// zeros, below 2^32 − 1. Such keys come first, in ascending order.
std::optional<std::uint64_t> arrayIndex(std::string_view key) {
  // Ten digits are enough for any value below the limit, and the cap keeps the sum far from
  // overflowing 64 bits. "0" passes, "007" does not.
  if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value >= 4294967295u) return std::nullopt;
  return value;
}

Json acceptedAnswer(std::string_view typed) {
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  while (true) {
    std::size_t bar = typed.find('|', begin);
    std::string_view piece = text::trim(typed.substr(begin, bar == std::string_view::npos ? bar : bar - begin));
    // Empty pieces are dropped before counting, so "a | " stays the text "a".
    if (!piece.empty()) pieces.emplace_back(piece);
    if (bar == std::string_view::npos) break;
    begin = bar + 1;
  }
  if (pieces.size() >= 2) return pieces;
  return pieces.empty() ? std::string() : pieces.front();
}

}  // namespace

Json splitAcceptedAnswers(const std::vector<std::pair<std::string, std::string>>& typed) {
  std::vector<const std::pair<std::string, std::string>*> order;
  for (const auto& entry : typed) order.push_back(&entry);
  // Two keys that are not indexes compare as equal, and stability keeps their order: "10", "x",
  // "2" becomes "2", "10", "x".
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    auto left = arrayIndex(a->first);
    auto right = arrayIndex(b->first);
    if (left && right) return *left < *right;
    return left.has_value() && !right.has_value();
  });
  Json answers = Json::object();
  for (const auto* entry : order) answers[entry->first] = acceptedAnswer(text::wellFormedUtf8(entry->second));
  return answers;
}

}  // namespace tavrin::import
