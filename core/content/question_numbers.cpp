/*
 * Extracts question numbers from the two places a paper holds them: the groups that declare them
 * and the body texts that mark answer gaps. paperNumbers gathers groupNumbers over all parts and
 * sorts the result, while placeholderNumbers scans the texts of one body through
 * collectPlaceholders. Fields are fetched with at() and typed getters that throw on a mismatch, so
 * the input has to be validated first.
 */
#include "core/content/question_numbers.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/content/schema_reader.hpp"

namespace tavrin::content {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Leading zeros carry no value and are dropped before the length check, so "007" gives 7 and "000"
// gives 0.
std::optional<std::int64_t> placeholderValue(std::string_view digits) {
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0;
  digits.remove_prefix(first);
  // 2^53 − 1 has sixteen digits; anything longer is out of range before it
  // could overflow the accumulator.
  if (digits.size() > 16) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  if (value > kLargestExactInteger) return std::nullopt;
  return value;
}

// Finds every `\{\{(\d+)\}\}` match from left to right, the way a global
// regular-expression search does.
void collectPlaceholders(std::string_view text, std::vector<std::int64_t>& numbers) {
  std::size_t pos = 0;
  while ((pos = text.find("{{", pos)) != std::string_view::npos) {
    std::size_t digitsEnd = pos + 2;
    while (digitsEnd < text.size() && isDigit(text[digitsEnd])) ++digitsEnd;
    // At least one digit is needed, so "{{}}" does not match. When the text ends right after the
    // digits, substr yields an empty view and the comparison fails without throwing.
    bool closed = digitsEnd > pos + 2 && text.substr(digitsEnd, 2) == "}}";
    if (!closed) {
      // Advancing by a single character keeps overlapping braces in play: in "{{{5}}" the try at 0
      // fails, and the one at 1 finds 5.
      ++pos;
      continue;
    }
    if (std::optional<std::int64_t> n = placeholderValue(text.substr(pos + 2, digitsEnd - pos - 2))) numbers.push_back(*n);
    // The scan resumes behind the closing braces even when the number was out of range and nothing
    // was added.
    pos = digitsEnd + 2;
  }
}

void collectFromStrings(const Json& list, std::vector<std::int64_t>& numbers) {
  for (const Json& text : list) collectPlaceholders(text.get_ref<const std::string&>(), numbers);
}

}  // namespace

std::vector<std::int64_t> groupNumbers(const Json& group) {
  std::vector<std::int64_t> numbers;
  if (group.at("type") == "mcq-multi") {
    const Json& range = group.at("range");
    for (std::int64_t n = range.at(0).get<std::int64_t>(), last = range.at(1).get<std::int64_t>(); n <= last; ++n) {
      numbers.push_back(n);
    }
    return numbers;
  }
  for (const Json& question : group.at("questions")) numbers.push_back(question.at("n").get<std::int64_t>());
  return numbers;
}

std::vector<std::int64_t> paperNumbers(const Json& paper) {
  std::vector<std::int64_t> numbers;
  for (const Json& part : paper.at("parts")) {
    for (const Json& group : part.at("groups")) {
      std::vector<std::int64_t> own = groupNumbers(group);
      numbers.insert(numbers.end(), own.begin(), own.end());
    }
  }
  // Sorting puts repeated numbers side by side and makes gaps visible between neighbours, whatever
  // order the groups came in.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::vector<std::int64_t> placeholderNumbers(const Json& body) {
  std::vector<std::int64_t> numbers;
  // A kind that matches no branch yields an empty list.
  const std::string& kind = body.at("kind").get_ref<const std::string&>();
  if (kind == "flow") {
    collectFromStrings(body.at("steps"), numbers);
  } else if (kind == "text") {
    collectFromStrings(body.at("lines"), numbers);
  } else if (kind == "list") {
    collectFromStrings(body.at("items"), numbers);
  } else if (kind == "notes") {
    // Items of a "notes" body are objects with a text field, whereas those of a "list" body are
    // plain strings.
    for (const Json& item : body.at("items")) collectPlaceholders(item.at("text").get_ref<const std::string&>(), numbers);
  } else if (kind == "table") {
    collectFromStrings(body.at("headers"), numbers);
    for (const Json& row : body.at("rows")) collectFromStrings(row, numbers);
  }
  return numbers;
}

}  // namespace tavrin::content
