/*
 * Scans the text of book pages for lines that look like answers, numbered questions or layout
 * marks. The three finders share `eachLine`, which cleans and splits the pages, and each applies
 * its own patterns to a line. They work independently, so one line may appear in several results.
 * The `toJson` overloads turn the results into lists of objects.
 */
#include "core/import/page_findings.hpp"

#include <functional>
#include <string_view>

#include "core/common/text.hpp"
#include "core/import/source_patterns.hpp"

namespace tavrin::import {

namespace {

using Case = SourcePattern::Case;

// Calls `visit` with every line of every page (split at "\n"), the text
// made well-formed first so that matching and trimming read code points.
void eachLine(const std::vector<PageText>& pages, const std::function<void(std::int64_t, std::string_view)>& visit) {
  for (const PageText& page : pages) {
    std::string text = text::wellFormedUtf8(page.text);
    std::string_view rest = text;
    while (true) {
      std::size_t end = rest.find('\n');
      // The view points into this page's local text, so a visitor must copy what it keeps. Without
      // a further line break `end` is `npos` and the whole rest is passed; an empty page still
      // gives one empty line.
      visit(page.page, rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest = rest.substr(end + 1);
    }
  }
}

// Two ASCII digits at most, so the number always fits.
int questionNumber(std::string_view digits) { return std::stoi(std::string(digits)); }

std::size_t codePoints(std::string_view s) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so an en dash of three bytes
  // counts once.
  for (char c : s) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

const char* layoutKind(std::string_view line) {
  static const SourcePattern range("\\bQuestions?\\s+\\d+\\s*(?:[-\u2013]|and)\\s*\\d+", Case::kInsensitive);
  static const SourcePattern instruction("^(?:Choose|Complete|Write|Match|Do the following)\\b", Case::kInsensitive);
  static const SourcePattern option("^[A-H][.)]\\s+\\S");
  static const SourcePattern blank("\\.{5,}|_{4,}");
  static const SourcePattern heading("^(?:PART|PASSAGE|TASK)\\s+\\d+", Case::kInsensitive);
  // The first match wins, so the order matters: "PART 2 Questions 14-20" is a range, not a
  // heading, and "Complete the notes ....." is an instruction, not a blank.
  if (range.matches(line)) return "range";
  if (instruction.matches(line)) return "instruction";
  if (option.matches(line)) return "option";
  if (blank.matches(line)) return "blank";
  if (heading.matches(line)) return "heading";
  // Length decides only when no pattern fits; a line of exactly 120 code points gets no hint.
  if (codePoints(line) > 120) return "passage";
  return nullptr;
}

}  // namespace

std::vector<AnswerCandidate> findAnswerCandidates(const std::vector<PageText>& pages) {
  // The answer must start with a letter and go on with at most 55 letters, blanks, slashes,
  // brackets or hyphens. "7 library card" gives 7 and "library card", while "7 9.30" is no
  // candidate.
  static const SourcePattern answerLine("^\\s*(\\d{1,2})\\s+([\\p{L}][\\p{L}\\s/()-]{0,55})\\s*$");
  std::vector<AnswerCandidate> found;
  eachLine(pages, [&](std::int64_t page, std::string_view line) {
    auto match = answerLine.find(line);
    if (!match) return;
    // The second group also takes in blanks at the line's end, hence the trim.
    found.push_back({questionNumber(*match->groups[0]), std::string(text::trim(*match->groups[1])), page});
  });
  return found;
}

std::vector<NumberCandidate> findNumberCandidates(const std::vector<PageText>& pages) {
  // One or more dots, brackets or blanks must follow the number, so "123 people" does not match.
  // From "7. What time" the candidate keeps 7 and "What time", without the number.
  static const SourcePattern numberLine("^\\s*(\\d{1,2})[.)\\s]+(\\S.*)$");
  std::vector<NumberCandidate> found;
  eachLine(pages, [&](std::int64_t page, std::string_view line) {
    auto match = numberLine.find(line);
    if (!match) return;
    found.push_back({questionNumber(*match->groups[0]), page, std::string(text::trim(*match->groups[1]))});
  });
  return found;
}

std::vector<LayoutHint> findLayoutHints(const std::vector<PageText>& pages) {
  std::vector<LayoutHint> found;
  eachLine(pages, [&](std::int64_t page, std::string_view line) {
    // The patterns for instructions, options and headings are anchored at the start, so
    // indentation has to go first.
    std::string_view trimmed = text::trim(line);
    if (trimmed.empty()) return;
    if (const char* kind = layoutKind(trimmed)) found.push_back({page, kind, std::string(trimmed)});
  });
  return found;
}

Json toJson(const std::vector<AnswerCandidate>& candidates) {
  // Starting from an array makes an empty result `[]` rather than null.
  Json list = Json::array();
  for (const AnswerCandidate& c : candidates) list.push_back(Json{{"n", c.n}, {"value", c.value}, {"page", c.page}});
  return list;
}

Json toJson(const std::vector<NumberCandidate>& candidates) {
  Json list = Json::array();
  for (const NumberCandidate& c : candidates) list.push_back(Json{{"n", c.n}, {"page", c.page}, {"line", c.line}});
  return list;
}

Json toJson(const std::vector<LayoutHint>& hints) {
  Json list = Json::array();
  for (const LayoutHint& h : hints) list.push_back(Json{{"page", h.page}, {"kind", h.kind}, {"text", h.text}});
  return list;
}

}  // namespace tavrin::import
