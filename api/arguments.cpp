/*
 * Turns the named arguments of a call into checked C++ values, or into the message that refuses
 * them. Lookups in the body go through optional() and lookups in the query through queryText(); a
 * reader that uses both asks the body first and stops there when the name is present. wholeNumber,
 * number and time share numberValue(), which fails for an absent argument but answers an empty
 * optional for one that is no number, so that each reader can word its own rule. Nothing is kept
 * between calls, so the readers can be used in any order.
 */
#include "api/arguments.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "api/dispatcher.hpp"

namespace tavrin::api {

namespace {

Failure missing(std::string_view name) { return Failure::error("Missing argument: " + std::string(name)); }

Failure mustBe(std::string_view name, const std::string& rule) {
  return Failure::error("The argument " + std::string(name) + " must be " + rule + ".");
}

// Bounds as a person writes them: 0 and 1, not 0.000000.
std::string bound(double value) {
  if (std::optional<std::int64_t> whole = exactWholeNumber(value)) return std::to_string(*whole);
  // Room for the longest %.17g: a sign, 17 digits, a point and an exponent such as e-308 make 24
  // characters, plus the terminator.
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string wholeNumberRule(std::int64_t min, std::int64_t max) {
  // Default limits are left out where possible: 1 with the default maximum gives "a whole number
  // of 1 or more", 1 and 500 give "a whole number from 1 to 500". A narrowed maximum brings the
  // minimum with it, even a default one.
  if (min == -kLargestExactInteger && max == kLargestExactInteger) return "a whole number";
  if (max == kLargestExactInteger) return "a whole number of " + std::to_string(min) + " or more";
  return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

Result<Json> Arguments::required(std::string_view name) const {
  if (const Json* value = optional(name)) return *value;
  return missing(name);
}

const Json* Arguments::optional(std::string_view name) const {
  auto it = object_.find(name);
  return it == object_.end() ? nullptr : &*it;
}

const std::string* Arguments::queryText(std::string_view name) const {
  auto it = request_.query.find(std::string(name));
  return it == request_.query.end() ? nullptr : &it->second;
}

Result<std::string> Arguments::text(std::string_view name) const {
  if (const Json* value = optional(name)) {
    // An argument of the wrong kind in the body is refused at once, even when the query carries a
    // usable one.
    if (!value->is_string()) return mustBe(name, "text");
    return value->get<std::string>();
  }
  if (const std::string* text = queryText(name)) return *text;
  return missing(name);
}

Result<std::optional<Json>> Arguments::numberValue(std::string_view name) const {
  if (const Json* value = optional(name)) {
    if (!value->is_number()) return std::optional<Json>();
    return std::optional<Json>(*value);
  }
  const std::string* text = queryText(name);
  if (text == nullptr) return missing(name);
  // The plain decimal forms only: no blanks, no sign "+", no hexadecimal;
  // "inf" and "nan" parse here and are refused as not finite below.
  double number = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
  // "12abc" stops at the "a" with 12 read, so the end must be the end of the text; "1e999" is out
  // of range and refused by the error code; "1e3" passes as 1000.
  if (text->empty() || error != std::errc() || end != text->data() + text->size()) return std::optional<Json>();
  return std::optional<Json>(Json(number));
}

Result<std::int64_t> Arguments::wholeNumber(std::string_view name, std::int64_t min, std::int64_t max) const {
  std::optional<Json> value = TAVRIN_TRY(numberValue(name));
  // Qualified because the member of the same name hides the free function.
  std::optional<std::int64_t> whole = value ? tavrin::wholeNumber(*value) : std::nullopt;
  if (!whole || *whole < min || *whole > max) return mustBe(name, wholeNumberRule(min, max));
  return *whole;
}

Result<double> Arguments::number(std::string_view name) const {
  std::optional<Json> value = TAVRIN_TRY(numberValue(name));
  if (!value || !isFiniteNumber(*value)) return mustBe(name, "a number");
  return value->get<double>();
}

Result<double> Arguments::number(std::string_view name, double min, double max) const {
  std::optional<Json> value = TAVRIN_TRY(numberValue(name));
  // NaN fails both comparisons and is refused with the rest.
  if (!value || !(value->get<double>() >= min && value->get<double>() <= max))
    return mustBe(name, "a number from " + bound(min) + " to " + bound(max));
  return value->get<double>();
}

Result<double> Arguments::time(std::string_view name) const {
  std::optional<Json> value = TAVRIN_TRY(numberValue(name));
  if (!value || !isTime(value->get<double>()))
    return mustBe(name, "a time in milliseconds from 0 to " + bound(kLatestTime));
  return value->get<double>();
}

Result<std::vector<double>> Arguments::numberList(std::string_view name, double min) const {
  Json value = TAVRIN_TRY(required(name));
  // Made once for both ways to fail: not a list, or one bad element, as -2 in [1, -2] with a min
  // of 0. An empty list passes.
  Failure refusal = mustBe(name, "a list of numbers of " + bound(min) + " or more");
  if (!value.is_array()) return refusal;
  std::vector<double> numbers;
  numbers.reserve(value.size());
  for (const Json& element : value) {
    if (!isFiniteNumber(element) || !(element.get<double>() >= min)) return refusal;
    numbers.push_back(element.get<double>());
  }
  return numbers;
}

Result<std::vector<std::string>> Arguments::textList(std::string_view name) const {
  // Read through the pointer, where required() would copy the whole list first.
  const Json* value = optional(name);
  if (value == nullptr) return missing(name);
  if (!value->is_array()) return mustBe(name, "a list of texts");
  std::vector<std::string> texts;
  texts.reserve(value->size());
  for (const Json& element : *value) {
    if (!element.is_string()) return mustBe(name, "a list of texts");
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

Result<std::vector<std::pair<std::string, std::string>>> Arguments::textMap(std::string_view name) const {
  const Json* value = optional(name);
  if (value == nullptr) return missing(name);
  if (!value->is_object()) return mustBe(name, "an object of texts");
  std::vector<std::pair<std::string, std::string>> members;
  members.reserve(value->size());
  for (const auto& [key, member] : value->items()) {
    if (!member.is_string()) return mustBe(name, "an object of texts");
    members.emplace_back(key, member.get<std::string>());
  }
  return members;
}

Result<Json> Arguments::object(std::string_view name) const {
  Json value = TAVRIN_TRY(required(name));
  // A null that was sent reaches this test, since required() counts it as present, and is refused
  // here rather than as missing.
  if (!value.is_object()) return mustBe(name, "an object");
  return value;
}

}  // namespace tavrin::api
