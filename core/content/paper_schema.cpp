/*
 * Spells out the paper format as nested reader calls, each lambda checking the fields of one
 * object while its accepted copy is built. One SchemaReader is passed down through papers, parts,
 * passages and audio entries, so findings from any depth end up in one list. The order of the
 * calls fixes both the field order of the copy and the order of the findings. Question groups are
 * handed to readQuestionGroup with the same reader.
 */
#include "core/content/paper_schema.hpp"

#include "core/content/group_schema.hpp"
#include "core/content/schema_reader.hpp"

namespace tavrin::content {

namespace {

std::optional<Json> readAudioEntry(SchemaReader& reader, const Json& value, const std::string& location) {
  return reader.object(value, location, [](ObjectReader& entry) {
    entry.integer("part", Presence::required, 1, kLargestExactInteger);
    entry.string("url", Presence::required, Emptiness::refused);
    entry.positiveNumber("duration", Presence::optional);
  });
}

// The title must be present but may be empty, since only a caller passing Emptiness::refused
// rejects "". Locations grow with the nesting: a bad text in the third paragraph of the first part
// is reported at "parts[0].passage.paragraphs[2].text".
std::optional<Json> readPassage(SchemaReader& reader, const Json& value, const std::string& location) {
  return reader.object(value, location, [&](ObjectReader& passage) {
    passage.string("title", Presence::required);
    passage.string("subtitle", Presence::optional);
    passage.string("image", Presence::optional);
    passage.string("imageAlt", Presence::optional);
    passage.list("paragraphs", Presence::required, 1, [&](const Json& paragraph, const std::string& at) {
      return reader.object(paragraph, at, [](ObjectReader& fields) {
        fields.string("label", Presence::optional);
        fields.string("text", Presence::required);
      });
    });
  });
}

std::optional<Json> readPart(SchemaReader& reader, const Json& value, const std::string& location) {
  return reader.object(value, location, [&](ObjectReader& part) {
    part.integer("part", Presence::required, 1, kLargestExactInteger);
    part.string("heading", Presence::optional);
    part.string("instructions", Presence::optional);
    // Leaving the passage out is fine, but an explicit null counts as present and is refused by
    // the object check.
    part.value("passage", Presence::optional,
               [&](const Json& passage, const std::string& at) { return readPassage(reader, passage, at); });
    part.list("groups", Presence::required, 1,
              [&](const Json& group, const std::string& at) { return readQuestionGroup(reader, group, at); });
  });
}

}  // namespace

std::optional<Json> readQuestionPaper(SchemaReader& reader, const Json& value, const std::string& location) {
  return reader.object(value, location, [&](ObjectReader& fields) {
    fields.exactly("formatVersion", 1);
    fields.oneOf("type", {"listening", "reading"});
    fields.string("title", Presence::required, Emptiness::refused);
    fields.integer("durationSeconds", Presence::required, 10, 14400);
    fields.string("instructions", Presence::optional);
    // With a minimum of 0 an empty list passes, and so does a missing one.
    fields.list("audio", Presence::optional, 0,
                [&](const Json& entry, const std::string& at) { return readAudioEntry(reader, entry, at); });
    fields.list("parts", Presence::required, 1,
                [&](const Json& part, const std::string& at) { return readPart(reader, part, at); });
  });
}

ValidationResult validatePaper(const Json& value) {
  SchemaReader reader;
  // A returned object does not yet mean a valid paper, because rejected fields are merely left out
  // of it; finish() turns any recorded finding into a failure.
  std::optional<Json> paper = readQuestionPaper(reader, value, "");
  return reader.finish(std::move(paper));
}

}  // namespace tavrin::content
