/*
 * Boils a validated package down to the small record a listing shows, and turns that record into
 * stored text and back. summaryOfStored builds it, keptSummaryText writes it, and readKeptSummary
 * takes it apart again by the same three field names.
 */
#include "core/content/package_summary.hpp"

#include "core/common/json_reader.hpp"
#include "core/common/text_fingerprint.hpp"

namespace tavrin::content {

namespace {

// Null stands for a missing name and for a `value` that is no object, so parsed text of any shape
// can be probed. The pointer refers into `value`.
const Json* member(const Json& value, const char* name) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(name);
  return it == value.end() ? nullptr : &*it;
}

}  // namespace

Json packageSummary(const Json& package) {
  Json out = Json::object();
  for (const char* name : {"id", "book", "test", "module", "title"}) {
    if (const Json* found = member(package, name)) out[name] = *found;
  }
  Json sections = Json::array();
  if (const Json* present = member(package, "sections")) {
    // This list sets the output order, whatever order the package has.
    for (const char* name : {"listening", "reading", "writing", "speaking"}) {
      if (member(*present, name) != nullptr) sections.push_back(name);
    }
  }
  out["sections"] = std::move(sections);
  return out;
}

// Cuts by length alone: the key must already start with kLibraryPrefix.
std::string summaryKeyOf(std::string_view packageKey) {
  return std::string(kSummaryPrefix) + std::string(packageKey.substr(kLibraryPrefix.size()));
}

std::string packageKeyOf(std::string_view summaryKey) {
  return std::string(kLibraryPrefix) + std::string(summaryKey.substr(kSummaryPrefix.size()));
}

KeptSummary summaryOfStored(const Json& package, std::string_view stored) {
  // Compared as text, so a difference in spacing alone makes asStored false.
  return KeptSummary{text::fingerprint(stored), jsonText(package) == stored, packageSummary(package)};
}

std::string keptSummaryText(const KeptSummary& kept) {
  return jsonText(Json{{"package", kept.package}, {"asStored", kept.asStored}, {"summary", kept.summary}});
}

std::optional<KeptSummary> readKeptSummary(std::string_view text) {
  Result<Json> read = readJson(text);
  if (!read.ok()) return std::nullopt;
  const Json& kept = read.value();
  const Json* package = member(kept, "package");
  const Json* asStored = member(kept, "asStored");
  const Json* summary = member(kept, "summary");
  // Types are checked first because get throws on a mismatch.
  if (package == nullptr || !package->is_string() || asStored == nullptr || !asStored->is_boolean() ||
      summary == nullptr || !summary->is_object())
    return std::nullopt;
  return KeptSummary{package->get<std::string>(), asStored->get<bool>(), *summary};
}

}  // namespace tavrin::content
