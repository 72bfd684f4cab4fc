#include "core/import/source_classification.hpp"

#include <array>

#include "core/common/text.hpp"
#include "core/import/source_patterns.hpp"

namespace tavrin::import {

namespace {

constexpr std::array<std::string_view, 4> kSections = {"reading", "listening", "writing", "speaking"};

bool isSection(std::string_view value) {
  for (std::string_view section : kSections) {
    if (value == section) return true;
  }
  return false;
}

// A member's value as the page's String() would write it, as far as it can
// ever spell a section: text as it is, a list of one element as that element
// (["Reading"] reads "Reading"), absent or null as empty text. Every other
// value writes something that is no section name.
std::string memberText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_array() && value.size() == 1) return value[0].is_null() ? "" : memberText(value[0]);
  if (value.is_null()) return "";
  return "-";
}

// Whether the page would take the value as true.
bool isTruthy(const Json& value) {
  if (value.is_null()) return false;
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0;
  if (value.is_string()) return !value.get<std::string>().empty();
  return true;
}

}  // namespace

std::string_view sourceBaseName(std::string_view name) {
  std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

SectionClassification classifySourceFile(std::string_view name, std::string_view type, const Json& json) {
  if (json.is_object()) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kFields = {
        {{"section", "JSON section"}, {"type", "JSON type"}, {"module", "JSON module"}}};
    for (auto [field, reason] : kFields) {
      auto member = json.find(field);
      std::string value = member == json.end() ? "" : text::toLower(text::wellFormedUtf8(memberText(*member)));
      if (isSection(value)) return {value, 1, std::string(reason)};
    }
    auto version = json.find("formatVersion");
    auto sections = json.find("sections");
    bool versionTwo = version != json.end() && version->is_number() && version->get<double>() == 2;
    if (versionTwo && sections != json.end() && isTruthy(*sections)) return {"shared", 1, "Complete test metadata"};
  }

  std::string lowered = text::toLower(text::wellFormedUtf8(sourceBaseName(name)));
  std::string_view found;
  int count = 0;
  for (std::string_view section : kSections) {
    if (lowered.find(section) == std::string::npos) continue;
    found = section;
    ++count;
  }
  if (count == 1) return {std::string(found), 0.95, "File name"};
  if (count > 1) return {"unknown", 0.2, "Conflicting section names"};

  static const SourcePattern audioWord("(?:^|[^a-z])(?:audio|transcript)(?:[^a-z]|$)");
  static const SourcePattern audioExtension("\\.(mp3|wav|m4a|webm|ogg)$");
  static const SourcePattern partOrAnswer("(?:answer|part[1234])");
  if (audioWord.matches(lowered) || audioExtension.matches(lowered) || type.starts_with("audio/")) {
    return {"listening", 0.65, "Audio or transcript; confirm section"};
  }
  if (partOrAnswer.matches(lowered)) return {"unknown", 0.2, "Section not identified"};
  return {"unknown", 0, "No section clue"};
}

Json toJson(const SectionClassification& classification) {
  // Whole confidences are written as whole numbers, as the page writes them.
  double confidence = classification.confidence;
  Json written = confidence == 1 || confidence == 0 ? Json(static_cast<int>(confidence)) : Json(confidence);
  return Json{{"section", classification.section}, {"confidence", written}, {"reason", classification.reason}};
}

}  // namespace tavrin::import
