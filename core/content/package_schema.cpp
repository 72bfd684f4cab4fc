/*
 * Describes a test package as nested field tables, all run through one SchemaReader that gathers
 * findings while the readers build a copy of the accepted fields. readTestPackage reads the top
 * level and hands "sections" down to a reader for each kind of section. The objective sections
 * pass the same reader and their location on to the paper and key schemas, so those findings join
 * the same result.
 */
#include "core/content/package_schema.hpp"

#include <cmath>

#include "core/content/key_schema.hpp"
#include "core/content/paper_schema.hpp"
#include "core/content/schema_reader.hpp"

namespace tavrin::content {

namespace {

// One hour, filled in only when the paper gives no duration.
constexpr std::int64_t kDefaultWritingSeconds = 3600;
// Task 1 is the shorter report, Task 2 the essay.
constexpr int kDefaultMinWords[] = {150, 250};
// Must match the length of kDefaultMinWords, since readWritingTasks derives its last valid index
// from it.
constexpr std::size_t kWritingTasks = 2;

// The type is tested first because get<double>() throws for a non-number. The value itself is
// returned, so an integer stays an integer, and zero, negative and fractional numbers pass.
std::optional<Json> finiteNumber(SchemaReader& reader, const Json& value, const std::string& location) {
  if (!value.is_number() || !std::isfinite(value.get<double>())) {
    reader.invalid(location);
    return std::nullopt;
  }
  return value;
}

// [] breaks the minimum length of 1; ["a", ""] meets it but is refused at its second line.
std::optional<Json> nonEmptyStrings(SchemaReader& reader, const Json& value, const std::string& location) {
  return reader.list(value, location, 1, [&](const Json& line, const std::string& at) {
    return reader.string(line, at, Emptiness::refused);
  });
}

// One table serves both listening and reading. Nothing here ties the paper's type to the section's
// name; validatePackage compares them afterwards.
std::optional<Json> readObjectiveSection(SchemaReader& reader, const Json& value, const std::string& location) {
  return reader.object(value, location, [&](ObjectReader& section) {
    section.value("paper", Presence::required,
                  [&](const Json& raw, const std::string& at) { return readQuestionPaper(reader, raw, at); });
    section.value("key", Presence::required,
                  [&](const Json& raw, const std::string& at) { return readAnswerKey(reader, raw, at); });
  });
}

std::optional<Json> readWritingTask(SchemaReader& reader, const Json& value, const std::string& location,
                                    int defaultMinWords) {
  return reader.object(value, location, [&](ObjectReader& task) {
    task.string("prompt", Presence::required, Emptiness::refused);
    task.string("image", Presence::optional);
    // The default depends on the task's position, so it is put in by hand, and the return skips
    // reading a field that is not there.
    if (task.find("minWords") == nullptr) {
      task.put("minWords", defaultMinWords);
      return;
    }
    task.value("minWords", Presence::optional,
               [&](const Json& raw, const std::string& at) { return finiteNumber(reader, raw, at); });
  });
}

// Exactly two tasks, and each takes the word count of its own position.
std::optional<Json> readWritingTasks(SchemaReader& reader, const Json& value, const std::string& location) {
  if (!value.is_array()) {
    reader.invalid(location);
    return std::nullopt;
  }
  // A wrong count is reported without stopping, so mistakes inside the tasks are found in the same
  // pass.
  if (value.size() != kWritingTasks) reader.invalid(location);
  Json tasks = Json::array();
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Positions 0 and 1 take 150 and 250. A surplus third task has i = 2, is held to index 1 and
    // gets 250; without the clamp it would read past the array.
    int minWords = kDefaultMinWords[i < kWritingTasks ? i : kWritingTasks - 1];
    std::optional<Json> task = readWritingTask(reader, value[i], elementLocation(location, i), minWords);
    if (task) tasks.push_back(std::move(*task));
  }
  return tasks;
}

std::optional<Json> readWritingPaper(SchemaReader& reader, const Json& value, const std::string& location) {
  return reader.object(value, location, [&](ObjectReader& paper) {
    paper.string("title", Presence::required, Emptiness::refused);
    // The lower bound of 10 applies to a duration that is given; the default goes in directly.
    if (paper.find("durationSeconds") == nullptr)
      paper.put("durationSeconds", kDefaultWritingSeconds);
    else
      paper.integer("durationSeconds", Presence::optional, 10, kLargestExactInteger);
    paper.value("tasks", Presence::required,
                [&](const Json& raw, const std::string& at) { return readWritingTasks(reader, raw, at); });
  });
}

std::optional<Json> readSpeakingPaper(SchemaReader& reader, const Json& value, const std::string& location) {
  return reader.object(value, location, [&](ObjectReader& paper) {
    paper.string("title", Presence::required, Emptiness::refused);
    paper.value("part1", Presence::required,
                [&](const Json& raw, const std::string& at) { return nonEmptyStrings(reader, raw, at); });
    paper.string("cueCard", Presence::required, Emptiness::refused);
    paper.value("part3", Presence::required,
                [&](const Json& raw, const std::string& at) { return nonEmptyStrings(reader, raw, at); });
  });
}

std::optional<Json> readSections(SchemaReader& reader, const Json& value, const std::string& location) {
  return reader.object(value, location, [&](ObjectReader& sections) {
    // No section is required here, so an empty "sections" object passes the schema and is refused
    // later by validatePackage.
    for (const char* name : {"listening", "reading"}) {
      sections.value(name, Presence::optional,
                     [&](const Json& raw, const std::string& at) { return readObjectiveSection(reader, raw, at); });
    }
    sections.value("writing", Presence::optional,
                   [&](const Json& raw, const std::string& at) { return readWritingPaper(reader, raw, at); });
    sections.value("speaking", Presence::optional,
                   [&](const Json& raw, const std::string& at) { return readSpeakingPaper(reader, raw, at); });
  });
}

}  // namespace

ValidationResult readTestPackage(const Json& value) {
  SchemaReader reader;
  std::optional<Json> package = reader.object(value, "", [&](ObjectReader& fields) {
    // The package has its own version, separate from the "formatVersion" of 1 that each key inside
    // it carries.
    fields.exactly("formatVersion", 2);
    fields.string("id", Presence::required, Emptiness::refused);
    fields.string("book", Presence::required, Emptiness::refused);
    fields.integer("test", Presence::required, 1, kLargestExactInteger);
    fields.oneOf("module", {"Academic", "General Training"});
    fields.string("title", Presence::required, Emptiness::refused);
    fields.value("createdAt", Presence::required,
                 [&](const Json& raw, const std::string& at) { return finiteNumber(reader, raw, at); });
    fields.value("sections", Presence::required,
                 [&](const Json& raw, const std::string& at) { return readSections(reader, raw, at); });
  });
  // A value alone does not mean success: for three Writing tasks readWritingTasks still returns a
  // list, and the finding exists only in the reader, so the result needs both.
  return reader.finish(std::move(package));
}

}  // namespace tavrin::content
