/*
 * Implements the single-value checks and the field methods built on them. A field method hands
 * ObjectReader::value a small callback; value() finds the field, works out its location and stores
 * what the callback accepts, and the callback reports a broken rule and returns nothing. Reading
 * then goes on with the next field, so one pass gathers all the findings until finish() settles
 * the outcome.
 */
#include "core/content/schema_reader.hpp"

#include <cmath>

namespace tavrin::content {

// Top-level keys get no leading dot: "" and "title" give "title", while "parts[0]" and "part" give
// "parts[0].part".
std::string fieldLocation(const std::string& parent, std::string_view key) {
  if (parent.empty()) return std::string(key);
  std::string location = parent;
  location += '.';
  location += key;
  return location;
}

std::string elementLocation(const std::string& list, std::size_t index) {
  return list + "[" + std::to_string(index) + "]";
}

void SchemaReader::invalid(const std::string& location, std::string_view text) {
  std::string message = location.empty() ? "(root)" : location;
  message += ": ";
  message += text;
  issues_.push_back(LintIssue::error(std::move(message)));
}

// Findings outweigh a value that was built despite them. The list is moved out on failure, so call
// this last.
ValidationResult SchemaReader::finish(std::optional<Json> value) {
  if (!issues_.empty() || !value) return ValidationResult::failure(std::move(issues_));
  return ValidationResult::success(std::move(*value));
}

// The text is returned untouched and not trimmed, so a single space passes even where empty
// strings are refused.
std::optional<Json> SchemaReader::string(const Json& value, const std::string& location, Emptiness emptiness) {
  if (!value.is_string() || (emptiness == Emptiness::refused && value.get_ref<const std::string&>().empty())) {
    invalid(location);
    return std::nullopt;
  }
  return value;
}

std::optional<Json> SchemaReader::integer(const Json& value, const std::string& location, std::int64_t min,
                                          std::int64_t max) {
  std::optional<std::int64_t> n = wholeNumber(value);
  if (!n || *n < min || *n > max) {
    invalid(location);
    return std::nullopt;
  }
  // The number is rebuilt from the parsed integer, so an input of 3.0 is stored as 3.
  return Json(*n);
}

// A list that is too short is reported but still returned, as is one with rejected elements, which
// are skipped.
std::optional<Json> SchemaReader::stringList(const Json& value, const std::string& location, std::size_t minSize) {
  return list(value, location, minSize, [&](const Json& raw, const std::string& at) { return string(raw, at); });
}

// The pointer refers into the input object and is valid only as long as that is. A field holding
// null is found, unlike an absent one.
const Json* ObjectReader::find(std::string_view key) const {
  auto it = in_.find(key);
  return it == in_.end() ? nullptr : &*it;
}

void ObjectReader::exactly(std::string_view key, std::int64_t expected) {
  integer(key, Presence::required, expected, expected);
}

void ObjectReader::oneOf(std::string_view key, std::initializer_list<std::string_view> allowed) {
  value(key, Presence::required, [&](const Json& raw, const std::string& at) -> std::optional<Json> {
    if (raw.is_string()) {
      for (std::string_view candidate : allowed) {
        if (raw.get_ref<const std::string&>() == candidate) return raw;
      }
    }
    reader_.invalid(at);
    return std::nullopt;
  });
}

void ObjectReader::string(std::string_view key, Presence presence, Emptiness emptiness) {
  value(key, presence, [&](const Json& raw, const std::string& at) { return reader_.string(raw, at, emptiness); });
}

void ObjectReader::integer(std::string_view key, Presence presence, std::int64_t min, std::int64_t max) {
  value(key, presence, [&](const Json& raw, const std::string& at) { return reader_.integer(raw, at, min, max); });
}

void ObjectReader::positiveNumber(std::string_view key, Presence presence) {
  value(key, presence, [&](const Json& raw, const std::string& at) -> std::optional<Json> {
    // The type test comes first because get<double>() throws on a non-number. NaN would slip past
    // the comparison with zero, hence the finiteness test.
    if (!raw.is_number() || !std::isfinite(raw.get<double>()) || raw.get<double>() <= 0) {
      reader_.invalid(at);
      return std::nullopt;
    }
    return raw;
  });
}

void ObjectReader::boolean(std::string_view key, std::optional<bool> fallback) {
  // Absence is handled here because value() would simply leave the field out. A null is present,
  // so it is reported rather than replaced by the fallback.
  if (find(key) == nullptr) {
    if (fallback) put(key, *fallback);
    return;
  }
  value(key, Presence::optional, [&](const Json& raw, const std::string& at) -> std::optional<Json> {
    if (!raw.is_boolean()) {
      reader_.invalid(at);
      return std::nullopt;
    }
    return raw;
  });
}

void ObjectReader::stringList(std::string_view key, Presence presence, std::size_t minSize) {
  value(key, presence, [&](const Json& raw, const std::string& at) { return reader_.stringList(raw, at, minSize); });
}

}  // namespace tavrin::content
