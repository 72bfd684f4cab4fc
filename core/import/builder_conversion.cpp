/*
 * Rewrites the builder's parts as the JSON of a question paper. paperParts goes through the parts
 * in order, adding the passage for Reading and then each group through paperGroup, whose output
 * depends on the group's type. Typed text is split into lines here, and each region becomes an
 * image reference through `imageFor`. The first image that fails ends the whole conversion.
 * Nothing is checked for readiness, so numbers are expected to have passed the builder's rules
 * already.
 */
#include "core/import/builder_conversion.hpp"

#include <algorithm>
#include <cstdint>

#include "core/common/text.hpp"

namespace tavrin::import {

namespace {

// Option lines trimmed, the empty ones dropped.
Json optionLines(std::string_view text) {
  Json options = Json::array();
  for (std::string_view line : text::lines(text)) {
    std::string_view trimmed = text::trim(line);
    if (!trimmed.empty()) options.push_back(std::string(trimmed));
  }
  return options;
}

// "key|text" lines: the key before the first bar, the text after it.
Json matchingOptions(std::string_view text) {
  Json options = Json::array();
  for (std::string_view line : text::lines(text)) {
    std::string_view trimmed = text::trim(line);
    if (trimmed.empty()) continue;
    // Split at the first bar, so later bars stay in the text: "A | north | south" gives key "A"
    // and text "north | south". A line without a bar is all key, with an empty text.
    std::size_t bar = trimmed.find('|');
    std::string_view key = bar == std::string_view::npos ? trimmed : trimmed.substr(0, bar);
    std::string_view rest = bar == std::string_view::npos ? std::string_view() : trimmed.substr(bar + 1);
    options.push_back(Json{{"key", std::string(text::trim(key))}, {"text", std::string(text::trim(rest))}});
  }
  return options;
}

// The cast drops a fraction, so 3.7 would become 3; numbers that isGroupReady accepts are whole
// and lose nothing.
Json questionNumber(double n) { return static_cast<std::int64_t>(n); }

Result<Json> paperGroup(const BuilderGroup& group, const RegionImage& imageFor) {
  Json converted = Json::object();
  converted["type"] = group.type;
  if (!group.instructions.empty()) converted["instructions"] = group.instructions;
  if (group.type == "gap") converted["questionType"] = group.questionType;
  // An intro with "{{" carries gap placeholders and becomes a body of lines, empty ones kept; one
  // without goes out unsplit as "intro".
  if (group.intro.find("{{") != std::string::npos) {
    Json bodyLines = Json::array();
    for (std::string_view line : text::lines(group.intro)) bodyLines.push_back(std::string(line));
    converted["body"] = Json{{"kind", "text"}, {"lines", std::move(bodyLines)}};
  } else if (!group.intro.empty()) {
    converted["intro"] = group.intro;
  }
  if (group.visual) {
    converted["image"] = TAVRIN_TRY(imageFor(*group.visual));
    converted["imageAlt"] = "Original PDF question layout";
  }
  if (group.type == "mcq-multi") {
    // Starting at the opposite ends of 1 to 40 lets the first question set both: questions 21 and
    // 22 give the range [21, 22]. This type returns early with that range in place of a
    // "questions" list.
    double lowest = 40;
    double highest = 1;
    for (const BuilderQuestion& question : group.questions) {
      lowest = std::min(lowest, question.n);
      highest = std::max(highest, question.n);
    }
    converted["prompt"] = group.prompt;
    converted["options"] = optionLines(group.options);
    converted["pick"] = static_cast<std::int64_t>(group.pick);
    converted["range"] = Json::array({questionNumber(lowest), questionNumber(highest)});
    return converted;
  }
  if (group.type == "matching") converted["options"] = matchingOptions(group.options);
  Json questions = Json::array();
  for (const BuilderQuestion& question : group.questions) {
    Json entry{{"n", questionNumber(question.n)}, {"prompt", question.prompt}};
    if (group.type == "mcq") entry["options"] = optionLines(question.options);
    questions.push_back(std::move(entry));
  }
  converted["questions"] = std::move(questions);
  return converted;
}

Result<Json> passage(const BuilderPart& part, std::size_t number, const RegionImage& imageFor) {
  Json converted = Json::object();
  converted["title"] = part.passageTitle.empty() ? "Passage " + std::to_string(number) : part.passageTitle;
  // The whole text becomes a single paragraph, its line breaks included.
  converted["paragraphs"] =
      Json::array({Json{{"text", part.passageText.empty() ? "See original page image." : part.passageText}}});
  if (part.passageVisual) {
    converted["image"] = TAVRIN_TRY(imageFor(*part.passageVisual));
    converted["imageAlt"] = "Original PDF passage";
  }
  return converted;
}

}  // namespace

Result<Json> paperParts(const std::vector<BuilderPart>& parts, bool reading, const RegionImage& imageFor) {
  Json converted = Json::array();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    Json part = Json::object();
    // Numbers come from the position, not from the part's id, so the order of `parts` decides
    // them.
    part["part"] = i + 1;
    if (reading) part["passage"] = TAVRIN_TRY(passage(parts[i], i + 1, imageFor));
    Json groups = Json::array();
    for (const BuilderGroup& group : parts[i].groups) groups.push_back(TAVRIN_TRY(paperGroup(group, imageFor)));
    part["groups"] = std::move(groups);
    converted.push_back(std::move(part));
  }
  return converted;
}

}  // namespace tavrin::import
