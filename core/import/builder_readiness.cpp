/*
 * Decides whether a section's builder content can be confirmed and used, without changing it.
 * partPages sorts out which typed pages a part may use, and isPartConfirmable relies on its result
 * for one part. isBuilderReady judges the whole section: it joins the page rule, each part's
 * confirmation, the readiness of each group and the numbering rule. Confirming a part asks for
 * less than readiness, so a confirmed part can still hold the section back.
 */
#include "core/import/builder_readiness.hpp"

#include <algorithm>
#include <cmath>

#include "core/common/text.hpp"
#include "core/import/page_ranges.hpp"

namespace tavrin::import {

namespace {

bool contains(const std::vector<std::int64_t>& pages, std::int64_t page) {
  return std::find(pages.begin(), pages.end(), page) != pages.end();
}

bool isWholeQuestionNumber(double n) { return n == std::floor(n) && n >= 1 && n <= 40; }

// Lines that are not empty; a line of blanks counts, as the builder shows it.
std::size_t filledLines(std::string_view text) {
  auto all = text::lines(text);
  return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](std::string_view l) { return !l.empty(); }));
}

std::size_t linesWithBar(std::string_view text) {
  auto all = text::lines(text);
  return static_cast<std::size_t>(
      std::count_if(all.begin(), all.end(), [](std::string_view l) { return l.find('|') != std::string_view::npos; }));
}

bool everyPrompt(const BuilderGroup& group) {
  return std::all_of(group.questions.begin(), group.questions.end(),
                     [](const BuilderQuestion& q) { return !text::isBlank(q.prompt); });
}

// The closing braces are part of the search text, so "{{1}}" is not found inside "{{12}}".
std::string placeholder(double n) { return "{{" + std::to_string(static_cast<std::int64_t>(n)) + "}}"; }

bool isTypeReady(const BuilderGroup& group) {
  const auto& questions = group.questions;
  if (group.type == "mcq") {
    return std::all_of(questions.begin(), questions.end(), [](const BuilderQuestion& q) {
      return !text::isBlank(q.prompt) && filledLines(q.options) >= 2;
    });
  }
  if (group.type == "mcq-multi") {
    // Whole and in range before the casts below, which would otherwise cut a fraction or turn a
    // negative pick into a huge size.
    if (group.pick != std::floor(group.pick) || group.pick < 2 || group.pick > 5) return false;
    if (text::isBlank(group.prompt) || filledLines(group.options) < static_cast<std::size_t>(group.pick)) return false;
    if (questions.size() != static_cast<std::size_t>(group.pick)) return false;
    // Numbers must rise by one in the order listed: with pick 2, questions 21 and 22 pass, but 22
    // and 21 fail at the second, where 23 is expected. The size check above guarantees that
    // front() exists.
    for (std::size_t i = 0; i < questions.size(); ++i)
      if (questions[i].n != questions.front().n + static_cast<double>(i)) return false;
    return true;
  }
  if (group.type == "matching") return everyPrompt(group) && linesWithBar(group.options) >= 2;
  if (group.type == "tf-ng" || group.type == "yn-ng") return everyPrompt(group);
  if (group.type == "gap") {
    // A valid region shows the gaps itself, so prompts are not needed. Without one, each question
    // needs a prompt or its placeholder in the intro, such as "{{7}}".
    if (group.visual && isValid(*group.visual)) return true;
    return std::all_of(questions.begin(), questions.end(), [&](const BuilderQuestion& q) {
      return !text::isBlank(q.prompt) || group.intro.find(placeholder(q.n)) != std::string::npos;
    });
  }
  return false;
}

bool regionOnPages(const std::optional<PageRegion>& region, const std::vector<std::int64_t>& pages) {
  return !region || (isValid(*region) && contains(pages, region->page));
}

}  // namespace

const BuilderSection& listeningSection() {
  static const BuilderSection section{"Listening", false, {{1, 10}, {11, 20}, {21, 30}, {31, 40}}};
  return section;
}

const BuilderSection& readingSection() {
  static const BuilderSection section{"Reading", true, {{1, 13}, {14, 26}, {27, 40}}};
  return section;
}

PartPages partPages(const BuilderPart& part, const BuilderSection& section,
                    const std::vector<std::int64_t>& sectionPages, std::int64_t pageCount) {
  // Pages outside the section raise the alert but do not remove the others: typed pages 3, 4 and 5
  // with section pages 3 and 4 leave 3 and 4 usable. Blank source pages give no alert, even if
  // parsing fails.
  PartPages pages;
  Result<std::vector<std::int64_t>> parsed = parsePageRanges(part.sourcePages, pageCount);
  bool foreign = !parsed.ok();
  if (parsed.ok()) {
    for (std::int64_t page : parsed.value()) {
      if (contains(sectionPages, page)) {
        pages.usable.push_back(page);
      } else {
        foreign = true;
      }
    }
  }
  if (foreign && !text::isBlank(part.sourcePages))
    pages.alert = "Only pages assigned to " + std::string(section.title) + " can be used here.";
  return pages;
}

// The number check comes before isTypeReady, which casts the numbers to build placeholders.
// Without the empty check, an "mcq" group with no questions would pass, as all_of is true for an
// empty list.
bool isGroupReady(const BuilderGroup& group) {
  if (group.questions.empty()) return false;
  for (const BuilderQuestion& question : group.questions)
    if (!isWholeQuestionNumber(question.n)) return false;
  if (group.visual && !isValid(*group.visual)) return false;
  return isTypeReady(group);
}

bool isPartConfirmable(const BuilderPart& part, const BuilderSection& section, const PartPages& pages) {
  // An alert blocks confirmation even when some pages are usable. Question numbers and prompts are
  // not looked at here; isBuilderReady covers them.
  if (pages.usable.empty() || pages.alert || part.groups.empty()) return false;
  for (const BuilderGroup& group : part.groups) {
    if (group.questions.empty()) return false;
    if (group.visual && !group.visual->confirmed) return false;
  }
  if (section.reading && text::isBlank(part.passageText) && !(part.passageVisual && part.passageVisual->confirmed))
    return false;
  return true;
}

bool passesPageRule(const std::vector<BuilderPart>& parts, const std::vector<std::int64_t>& sectionPages,
                    std::int64_t pageCount) {
  for (const BuilderPart& part : parts) {
    Result<std::vector<std::int64_t>> pages = parsePageRanges(part.sourcePages, pageCount);
    if (!pages.ok() || pages.value().empty()) return false;
    for (std::int64_t page : pages.value())
      if (!contains(sectionPages, page)) return false;
    // Regions are held to the part's own pages, not the section's: a part on pages 3 and 4 fails
    // with a region on page 7, even if the section has that page.
    if (!regionOnPages(part.passageVisual, pages.value())) return false;
    for (const BuilderGroup& group : part.groups)
      if (!regionOnPages(group.visual, pages.value())) return false;
  }
  return true;
}

bool passesNumberingRule(const std::vector<BuilderPart>& parts, const BuilderSection& section) {
  // Must come first, since the loop uses the part's index to look up its range.
  if (parts.size() != section.ranges.size()) return false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::vector<double> numbers;
    for (const BuilderGroup& group : parts[i].groups)
      for (const BuilderQuestion& question : group.questions) numbers.push_back(question.n);
    std::sort(numbers.begin(), numbers.end());
    auto [first, last] = std::pair(section.ranges[i][0], section.ranges[i][1]);
    // The count catches a range cut short, which the loop alone would accept. For 11 to 20 it must
    // be 10; a repeat such as 11, 12, 12 then fails at k = 2, where 13 is expected.
    if (numbers.size() != static_cast<std::size_t>(last - first + 1)) return false;
    for (std::size_t k = 0; k < numbers.size(); ++k)
      if (numbers[k] != first + static_cast<double>(k)) return false;
  }
  return true;
}

bool isBuilderReady(const std::vector<BuilderPart>& parts, const BuilderSection& section, bool rangesConfirmed,
                    const std::vector<std::int64_t>& sectionPages, std::int64_t pageCount) {
  if (!rangesConfirmed || sectionPages.empty() || !passesPageRule(parts, sectionPages, pageCount)) return false;
  for (const BuilderPart& part : parts) {
    if (!part.confirmed || part.groups.empty()) return false;
    if (!std::all_of(part.groups.begin(), part.groups.end(), isGroupReady)) return false;
    // A Reading part needs passage text or a confirmed passage region; either is enough.
    if (section.reading && text::isBlank(part.passageText) && !(part.passageVisual && part.passageVisual->confirmed))
      return false;
  }
  return passesNumberingRule(parts, section);
}

// Counts entries without looking at their numbers, so repeated numbers count each time.
std::size_t questionCount(const std::vector<BuilderPart>& parts) {
  std::size_t count = 0;
  for (const BuilderPart& part : parts)
    for (const BuilderGroup& group : part.groups) count += group.questions.size();
  return count;
}

}  // namespace tavrin::import
