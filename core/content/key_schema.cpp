/*
 * Checks an answer key against its field table and builds a copy from what it accepts. Findings
 * gather in a SchemaReader, so reading goes on after a refused entry. validateKey makes its own
 * reader and finishes it, while readAnswerKey does the field work for a key on its own and for one
 * inside a larger document. The helpers report a refused value before they return nullopt.
 */
#include "core/content/key_schema.hpp"

#include "core/common/text.hpp"
#include "core/content/decimal_name.hpp"
#include "core/content/schema_reader.hpp"

namespace tavrin::content {

namespace {

constexpr std::string_view kBlankAnswer = "Answer must not be blank";

std::optional<Json> readAnswerString(SchemaReader& reader, const Json& value, const std::string& location) {
  if (!value.is_string()) {
    reader.invalid(location);
    return std::nullopt;
  }
  if (text::isBlank(value.get_ref<const std::string&>())) {
    reader.invalid(location, kBlankAnswer);
    return std::nullopt;
  }
  return value;
}

// One answer, or a non-empty list of accepted alternatives.
std::optional<Json> readAnswerValue(SchemaReader& reader, const Json& value, const std::string& location) {
  // Alternatives are read as plain strings, so lists do not nest: in ["a", ["b"]] the inner list
  // is refused at its own location.
  if (value.is_array()) {
    return reader.list(value, location, 1, [&](const Json& alternative, const std::string& at) {
      return readAnswerString(reader, alternative, at);
    });
  }
  return readAnswerString(reader, value, location);
}

std::optional<Json> readAnswers(SchemaReader& reader, const Json& value, const std::string& location) {
  if (!value.is_object()) {
    reader.invalid(location);
    return std::nullopt;
  }
  Json out = Json::object();
  auto& entries = out.get_ref<Json::object_t&>();
  for (const auto& [name, answer] : value.items()) {
    std::string at = fieldLocation(location, name);
    // A bad name is reported but does not end the step: its answer is still read, so one pass can
    // give findings for both.
    if (!isDecimalName(name)) reader.invalid(at);
    std::optional<Json> accepted = readAnswerValue(reader, answer, at);
    // The names are already unique; appending skips the ordered object's
    // linear search for an existing name, which would make a key with many
    // thousands of entries take quadratic time.
    if (accepted) entries.emplace_back(name, std::move(*accepted));
  }
  return out;
}

}  // namespace

std::optional<Json> readAnswerKey(SchemaReader& reader, const Json& value, const std::string& location) {
  return reader.object(value, location, [&](ObjectReader& fields) {
    fields.exactly("formatVersion", 1);
    fields.string("title", Presence::optional);
    // The defaults belong to the inner object: an empty "normalization" comes out with both flags
    // true.
    fields.value("normalization", Presence::optional, [&](const Json& raw, const std::string& at) {
      return reader.object(raw, at, [](ObjectReader& normalization) {
        normalization.boolean("trimWhitespace", true);
        normalization.boolean("caseInsensitive", true);
      });
    });
    fields.value("answers", Presence::required,
                 [&](const Json& raw, const std::string& at) { return readAnswers(reader, raw, at); });
  });
}

ValidationResult validateKey(const Json& value) {
  SchemaReader reader;
  std::optional<Json> key = readAnswerKey(reader, value, "");
  return reader.finish(std::move(key));
}

}  // namespace tavrin::content
