#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/numbers.hpp"
#include "core/content/lint_issue.hpp"
#include "core/content/validation_result.hpp"

namespace tavrin::content {

// Locations of findings: object keys joined with ".", list positions written
// as "[i]" right after the list's key, and the empty location meaning the
// whole document.
std::string fieldLocation(const std::string& parent, std::string_view key);
std::string elementLocation(const std::string& list, std::size_t index);

// Integers are whole numbers; 3.0 counts as 3. Numbers beyond ±(2^53 − 1)
// are refused because not every reader of our documents holds them exactly.
using tavrin::kLargestExactInteger;
using tavrin::wholeNumber;

enum class Presence { required, optional };
enum class Emptiness { allowed, refused };

class ObjectReader;

// Compares a JSON value with a schema spelt out as calls, collecting one error
// per failing rule instead of stopping at the first, and building the
// validated copy (listed fields only, in the order they are read, with
// defaults filled in) along the way.
class SchemaReader {
 public:
  void invalid(const std::string& location, std::string_view text = "Invalid input");
  bool clean() const { return issues_.empty(); }
  const std::vector<LintIssue>& issues() const { return issues_; }

  // The validated value when no rule failed, every finding otherwise.
  ValidationResult finish(std::optional<Json> value);

  // Readers of one value at `location`; each returns the accepted value or
  // nothing, after reporting why not.
  std::optional<Json> string(const Json& value, const std::string& location, Emptiness emptiness = Emptiness::allowed);
  std::optional<Json> integer(const Json& value, const std::string& location, std::int64_t min, std::int64_t max);

  std::optional<Json> stringList(const Json& value, const std::string& location, std::size_t minSize);

  // `readFields` receives an ObjectReader for the value's fields.
  template <typename ReadFields>
  std::optional<Json> object(const Json& value, const std::string& location, ReadFields readFields);

  // `readElement(element, location)` returns the accepted element or nothing.
  template <typename ReadElement>
  std::optional<Json> list(const Json& value, const std::string& location, std::size_t minSize,
                           ReadElement readElement);

 private:
  std::vector<LintIssue> issues_;
};

// Reads the fields of one object. Every call reads one field in schema order:
// a missing required field or a value breaking its rule is reported at the
// field's location, and an accepted value is copied to the output.
class ObjectReader {
 public:
  ObjectReader(SchemaReader& reader, const Json& object, std::string location)
      : reader_(reader), in_(object), location_(std::move(location)) {}

  SchemaReader& reader() { return reader_; }
  const std::string& location() const { return location_; }
  // The raw value of a field, or nullptr when absent.
  const Json* find(std::string_view key) const;

  void exactly(std::string_view key, std::int64_t expected);
  void oneOf(std::string_view key, std::initializer_list<std::string_view> allowed);
  void string(std::string_view key, Presence presence, Emptiness emptiness = Emptiness::allowed);
  void integer(std::string_view key, Presence presence, std::int64_t min, std::int64_t max);
  void positiveNumber(std::string_view key, Presence presence);
  // An absent boolean takes `fallback` when one is given.
  void boolean(std::string_view key, std::optional<bool> fallback);
  void stringList(std::string_view key, Presence presence, std::size_t minSize);
  // Copies a value that was checked elsewhere.
  void put(std::string_view key, Json value) { out_[std::string(key)] = std::move(value); }

  // `readElement(element, location)` returns the accepted element or nothing.
  template <typename ReadElement>
  void list(std::string_view key, Presence presence, std::size_t minSize, ReadElement readElement);

  // `readValue(value, location)` returns the accepted value or nothing.
  template <typename ReadValue>
  void value(std::string_view key, Presence presence, ReadValue readValue);

  Json take() { return std::move(out_); }

 private:
  SchemaReader& reader_;
  const Json& in_;
  std::string location_;
  Json out_ = Json::object();
};

template <typename ReadFields>
std::optional<Json> SchemaReader::object(const Json& value, const std::string& location, ReadFields readFields) {
  if (!value.is_object()) {
    invalid(location);
    return std::nullopt;
  }
  ObjectReader fields(*this, value, location);
  readFields(fields);
  return fields.take();
}

template <typename ReadValue>
void ObjectReader::value(std::string_view key, Presence presence, ReadValue readValue) {
  std::string at = fieldLocation(location_, key);
  const Json* raw = find(key);
  if (raw == nullptr) {
    if (presence == Presence::required) reader_.invalid(at);
    return;
  }
  std::optional<Json> accepted = readValue(*raw, at);
  if (accepted) put(key, std::move(*accepted));
}

template <typename ReadElement>
std::optional<Json> SchemaReader::list(const Json& value, const std::string& location, std::size_t minSize,
                                       ReadElement readElement) {
  if (!value.is_array()) {
    invalid(location);
    return std::nullopt;
  }
  // The length finding comes before those of the elements.
  if (value.size() < minSize) invalid(location);
  Json out = Json::array();
  for (std::size_t i = 0; i < value.size(); ++i) {
    std::optional<Json> element = readElement(value[i], elementLocation(location, i));
    if (element) out.push_back(std::move(*element));
  }
  return out;
}

template <typename ReadElement>
void ObjectReader::list(std::string_view key, Presence presence, std::size_t minSize, ReadElement readElement) {
  value(key, presence,
        [&](const Json& raw, const std::string& at) { return reader_.list(raw, at, minSize, readElement); });
}

}  // namespace tavrin::content
