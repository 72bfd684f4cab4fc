/*
 * Reads a group's body against the fields of its kind and rebuilds it as it goes. The kind is
 * settled first, because it decides which fields are asked for; the rest is read through an
 * ObjectReader, with findings going to the SchemaReader passed in. That lets a body be read as
 * part of a group or, through validateGroupBody, alone.
 */
#include "core/content/body_schema.hpp"

#include <string_view>

namespace tavrin::content {

namespace {

// The kind of a body, or nothing when it names no known variant.
std::optional<std::string> knownKind(const Json& body) {
  auto kind = body.find("kind");
  if (kind == body.end() || !kind->is_string()) return std::nullopt;
  const std::string& name = kind->get_ref<const std::string&>();
  // This list and the branches in readGroupBody must change together: "table" is handled by the
  // last else, so a kind added only here would be read as a table.
  for (std::string_view known : {"flow", "text", "list", "notes", "table"}) {
    if (name == known) return name;
  }
  return std::nullopt;
}

std::optional<Json> readNoteItem(SchemaReader& reader, const Json& value, const std::string& location) {
  return reader.object(value, location, [&](ObjectReader& item) {
    item.string("text", Presence::required);
    // A missing indent is written out as 0, so readers of the result find the field either way; a
    // given one is held to 0 to 3.
    if (item.find("indent") == nullptr) {
      item.put("indent", 0);
    } else {
      item.integer("indent", Presence::optional, 0, 3);
    }
  });
}

}  // namespace

std::optional<Json> readGroupBody(SchemaReader& reader, const Json& value, const std::string& location) {
  if (!value.is_object()) {
    reader.invalid(location);
    return std::nullopt;
  }
  // An unknown kind leaves nothing to compare the other fields with, so it is
  // the body's only finding.
  std::optional<std::string> kind = knownKind(value);
  if (!kind) {
    reader.invalid(fieldLocation(location, "kind"));
    return std::nullopt;
  }
  return reader.object(value, location, [&](ObjectReader& body) {
    body.put("kind", *kind);
    if (*kind == "flow") {
      body.stringList("steps", Presence::required, 1);
    } else if (*kind == "text") {
      body.stringList("lines", Presence::required, 1);
    } else if (*kind == "list") {
      body.boolean("ordered", std::nullopt);
      body.stringList("items", Presence::required, 1);
    } else if (*kind == "notes") {
      body.string("heading", Presence::optional);
      // The minimum of 0 lets notes consist of a heading with an empty list of items, though the
      // list itself must be there.
      body.list("items", Presence::required, 0,
                [&](const Json& item, const std::string& at) { return readNoteItem(reader, item, at); });
    } else {
      body.stringList("headers", Presence::required, 1);
      // The table needs at least one row, while a single row may have no cells.
      body.list("rows", Presence::required, 1,
                [&](const Json& row, const std::string& at) { return reader.stringList(row, at, 0); });
    }
  });
}

ValidationResult validateGroupBody(const Json& value) {
  SchemaReader reader;
  std::optional<Json> body = readGroupBody(reader, value, "");
  return reader.finish(std::move(body));
}

}  // namespace tavrin::content
