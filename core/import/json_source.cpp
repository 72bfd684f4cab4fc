/*
 * Decides what a JSON source file is by trying the formats in a fixed order: whole package,
 * question paper, answer key. The first that fits decides how the package text changes. The
 * helpers edit a parsed package through the reference `sectionsOf` gives, then write it out as
 * text, so the caller's text is never altered in place.
 */
#include "core/import/json_source.hpp"

#include "core/common/json_reader.hpp"
#include "core/content/key_schema.hpp"
#include "core/content/package.hpp"
#include "core/content/paper_schema.hpp"
#include "core/import/package_text.hpp"

namespace tavrin::import {

namespace {

bool isWholePackage(const Json& file) {
  if (!file.is_object()) return false;
  auto version = file.find("formatVersion");
  // The comparison is numeric: 2.0 counts as well, the string "2" does not.
  return version != file.end() && version->is_number() && *version == 2;
}

bool keepsKeys(std::string_view section) { return section == "reading" || section == "listening"; }

Json emptyKey() { return Json{{"formatVersion", 1}, {"answers", Json::object()}}; }

// A paper of its type's section, keeping the key the section already has.
JsonSourceOutcome placePaper(Json package, Json paper) {
  std::string type = paper.at("type").get<std::string>();
  Json& sections = sectionsOf(package);
  Json key = emptyKey();
  // The old key is copied out first because the next statement replaces the section whole.
  if (auto old = sections.find(type); old != sections.end() && old->is_object() && old->contains("key"))
    key = old->at("key");
  sections[type] = Json{{"paper", std::move(paper)}, {"key", std::move(key)}};
  return {JsonSourceKind::Paper, packageText(package), type};
}

Result<JsonSourceOutcome> placeKey(Json package, Json key, std::string_view section) {
  Json& sections = sectionsOf(package);
  auto held = sections.find(std::string(section));
  // A key never creates a section, since the section would then have no paper.
  if (held == sections.end() || !held->is_object()) return Failure::error(std::string(kKeyBeforePaperMessage));
  (*held)["key"] = std::move(key);
  return JsonSourceOutcome{JsonSourceKind::Key, packageText(package), std::string(section)};
}

}  // namespace

Result<JsonSourceOutcome> applyJsonSource(std::string_view packageText, std::string_view fileText,
                                          std::string_view section) {
  Json file = TAVRIN_TRY(readJson(fileText));
  if (isWholePackage(file)) {
    // A file marked as a whole package is settled here: if validation fails, it is not tried as a
    // paper or key.
    Json package = TAVRIN_TRY(content::validatePackage(file));
    return JsonSourceOutcome{JsonSourceKind::Package, import::packageText(package), std::string(section)};
  }
  Json package = TAVRIN_TRY(readPackageText(packageText));
  if (content::ValidationResult paper = content::validatePaper(file); paper.ok)
    return placePaper(std::move(package), std::move(paper.value));
  // With another section chosen, even a valid key file ends in the unknown-format message.
  if (keepsKeys(section)) {
    if (content::ValidationResult key = content::validateKey(file); key.ok)
      return placeKey(std::move(package), std::move(key.value), section);
  }
  return Failure::error(std::string(kUnknownJsonMessage));
}

std::string_view toString(JsonSourceKind kind) {
  switch (kind) {
    case JsonSourceKind::Package:
      return "package";
    case JsonSourceKind::Paper:
      return "paper";
    case JsonSourceKind::Key:
      return "key";
  }
  return "";
}

}  // namespace tavrin::import
