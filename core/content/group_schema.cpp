/*
 * Reads a question group against the fields of its type and rebuilds it. The type is settled
 * first, then the fields common to all types are read, then those of the type itself, with a
 * nested body passed to readGroupBody. One SchemaReader runs through all these steps, and
 * locations are extended on the way down, so a finding deep inside a group still names its full
 * place.
 */
#include "core/content/group_schema.hpp"

#include <string_view>

#include "core/content/body_schema.hpp"

namespace tavrin::content {

namespace {

std::optional<std::string> knownType(const Json& group) {
  auto type = group.find("type");
  if (type == group.end() || !type->is_string()) return std::nullopt;
  const std::string& name = type->get_ref<const std::string&>();
  // This list must agree with readOwnFields: "tf-ng" and "yn-ng" have no branch of their own there
  // and fall to the last else, as would a type added only here.
  for (std::string_view known : {"mcq", "mcq-multi", "gap", "tf-ng", "yn-ng", "matching"}) {
    if (name == known) return name;
  }
  return std::nullopt;
}

// `options` belongs to the questions of "mcq" groups only; elsewhere it is an
// unlisted field and dropped.
void readQuestions(ObjectReader& group, Presence prompt, bool withOptions) {
  SchemaReader& reader = group.reader();
  group.list("questions", Presence::required, 1, [&](const Json& value, const std::string& at) {
    return reader.object(value, at, [&](ObjectReader& question) {
      question.integer("n", Presence::required, kFirstQuestionNumber, kLastQuestionNumber);
      question.string("prompt", prompt);
      if (withOptions) question.stringList("options", Presence::required, 2);
    });
  });
}

// Reads the two ends of an "mcq-multi" range, each held to the limits for question numbers. An end
// that cannot be read is left out of the array, so the result may hold fewer than two numbers; the
// reader has been told of the problem by then.
std::optional<Json> readRange(SchemaReader& reader, const Json& value, const std::string& location) {
  if (!value.is_array()) {
    reader.invalid(location);
    return std::nullopt;
  }
  // A wrong length does not stop the reading: [0, 5, 9] is reported for its length and also for
  // its 0, while the 9 is not looked at.
  if (value.size() != 2) reader.invalid(location);
  Json out = Json::array();
  for (std::size_t i = 0; i < value.size() && i < 2; ++i) {
    std::optional<Json> end = reader.integer(value[i], elementLocation(location, i), kFirstQuestionNumber, kLastQuestionNumber);
    if (end) out.push_back(*end);
  }
  return out;
}

void readMatchingFields(ObjectReader& group) {
  SchemaReader& reader = group.reader();
  group.list("options", Presence::required, 2, [&](const Json& value, const std::string& at) {
    return reader.object(value, at, [](ObjectReader& option) {
      // An empty option key would equal any blank answer once that is trimmed, and the check of
      // matching answers in checkKeyAgainstPaper would let it through.
      option.string("key", Presence::required, Emptiness::refused);
      option.string("text", Presence::required);
    });
  });
  group.string("optionsTitle", Presence::optional);
  group.list("examples", Presence::optional, 0, [&](const Json& value, const std::string& at) {
    return reader.object(value, at, [](ObjectReader& example) {
      example.string("prompt", Presence::required);
      example.string("key", Presence::required);
    });
  });
  // The options stand on the group and serve all its questions, so the questions are read without
  // options of their own.
  readQuestions(group, Presence::required, false);
}

void readOwnFields(ObjectReader& group, const std::string& type) {
  SchemaReader& reader = group.reader();
  if (type == "mcq") {
    readQuestions(group, Presence::required, true);
  } else if (type == "mcq-multi") {
    // This type has no list of questions: the prompt and options belong to the group, and the
    // range gives its question numbers.
    group.string("prompt", Presence::required);
    group.stringList("options", Presence::required, 2);
    group.integer("pick", Presence::required, 2, 5);
    group.value("range", Presence::required,
                [&](const Json& value, const std::string& at) { return readRange(reader, value, at); });
  } else if (type == "gap") {
    group.string("limit", Presence::optional);
    // The prompt is optional here, as the group's body can hold the text around the gaps.
    readQuestions(group, Presence::optional, false);
  } else if (type == "matching") {
    readMatchingFields(group);
  } else {
    readQuestions(group, Presence::required, false);
  }
}

}  // namespace

std::optional<Json> readQuestionGroup(SchemaReader& reader, const Json& value, const std::string& location) {
  if (!value.is_object()) {
    reader.invalid(location);
    return std::nullopt;
  }
  // An unknown type leaves nothing to compare the other fields with, so it is
  // the group's only finding.
  std::optional<std::string> type = knownType(value);
  if (!type) {
    reader.invalid(fieldLocation(location, "type"));
    return std::nullopt;
  }
  return reader.object(value, location, [&](ObjectReader& group) {
    group.string("instructions", Presence::optional);
    group.string("questionType", Presence::optional);
    group.string("image", Presence::optional);
    group.string("imageAlt", Presence::optional);
    group.string("intro", Presence::optional);
    // The body is read with the group's own reader and location, so its findings join those of the
    // group.
    group.value("body", Presence::optional,
                [&](const Json& body, const std::string& at) { return readGroupBody(reader, body, at); });
    group.put("type", *type);
    readOwnFields(group, *type);
  });
}

ValidationResult validateQuestionGroup(const Json& value) {
  SchemaReader reader;
  std::optional<Json> group = readQuestionGroup(reader, value, "");
  return reader.finish(std::move(group));
}

}  // namespace tavrin::content
