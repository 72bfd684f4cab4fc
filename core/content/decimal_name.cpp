/*
 * Tests, normalises and orders numbers as digit strings.
 */
#include "core/content/decimal_name.hpp"

namespace tavrin::content {

bool isDecimalName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string canonicalDecimal(std::string_view digits) {
  std::size_t first = digits.find_first_not_of('0');
  // No digit other than zero was found: the text is empty or all zeros.
  if (first == std::string_view::npos) return digits.empty() ? std::string() : std::string("0");
  return std::string(digits.substr(first));
}

bool decimalLess(std::string_view a, std::string_view b) {
  // Without leading zeros the longer string is the larger number, so "9" comes before "12"; equal
  // lengths compare digit by digit.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace tavrin::content
