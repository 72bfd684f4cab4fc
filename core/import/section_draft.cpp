/*
 * Turns plain text into the JSON skeleton of one test section by looking for headings and line
 * starts. draftSection checks the section name, repairs the text's encoding, then hands it to one
 * of three builders. The writing and speaking builders cut the text at headings and produce a
 * draft whatever they find, while objectiveDraft walks the lines and fails when no question opens.
 * Builders work on string views into the repaired text, which draftSection keeps alive until they
 * have copied what they need into the JSON.
 */
#include "core/import/section_draft.hpp"

#include <optional>
#include <string>
#include <vector>

#include "core/common/text.hpp"
#include "core/import/source_patterns.hpp"

namespace tavrin::import {

namespace {

using Case = SourcePattern::Case;

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  // "a\n\nb" gives "a", "" and "b", and empty text gives one empty line, so the result is never
  // empty. A carriage return before the line feed stays at the end of its line.
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', begin)) {
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  lines.push_back(text.substr(begin));
  return lines;
}

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

Json writingDraft(std::string_view source) {
  // The optional "WRITING" belongs to the match so that "Writing Task 2:" is cut out whole;
  // otherwise "Writing" would be left at the end of the first prompt.
  static const SourcePattern task2("(?:WRITING\\s+)?TASK\\s*2\\s*:?", Case::kInsensitive);
  static const SourcePattern task1("(?:WRITING\\s+)?TASK\\s*1\\s*:?", Case::kInsensitive);
  std::vector<std::string_view> pieces = task2.split(source);
  // split returns at least one piece, so pieces[0] exists even without a Task 2 heading; the whole
  // text is then the first prompt and the second stays empty. Text standing before the Task 1
  // heading is kept.
  std::string first = trimmed(task1.withoutFirstMatch(pieces[0]));
  std::string second = pieces.size() > 1 ? trimmed(pieces[1]) : "";
  Json tasks = Json::array({Json{{"prompt", first}, {"minWords", 150}}, Json{{"prompt", second}, {"minWords", 250}}});
  return Json{{"writing", Json{{"title", "Academic Writing"}, {"durationSeconds", 3600}, {"tasks", tasks}}}};
}

// The trimmed, non-empty lines of a piece.
Json nonEmptyLines(std::string_view piece) {
  Json lines = Json::array();
  for (std::string_view line : splitLines(piece)) {
    std::string_view kept = text::trim(line);
    if (!kept.empty()) lines.push_back(std::string(kept));
  }
  return lines;
}

Json speakingDraft(std::string_view source) {
  static const SourcePattern marker("PART\\s*[123]\\s*:?", Case::kInsensitive);
  std::vector<std::string_view> pieces;
  for (std::string_view piece : marker.split(source)) {
    // Text that opens with "PART 1" splits into an empty piece followed by the part's own text.
    // Dropping blank pieces makes pieces[0] that text rather than the nothing before the heading.
    if (!text::isBlank(piece)) pieces.push_back(piece);
  }
  // No piece is left when the text holds nothing but headings; the source's own lines, headings
  // included, then fill part 1.
  Json part1 = nonEmptyLines(pieces.empty() ? source : pieces[0]);
  std::string cueCard = pieces.size() > 1 ? trimmed(pieces[1]) : "";
  Json part3 = pieces.size() > 2 ? nonEmptyLines(pieces[2]) : Json::array();
  return Json{
      {"speaking", Json{{"title", "Speaking practice"}, {"part1", part1}, {"cueCard", cueCard}, {"part3", part3}}}};
}

// A question still collecting lines: `n` is the number printed in the text, taken over without
// renumbering, and `prompt` and `options` grow until the next question or the end of the text.
struct OpenQuestion {
  int n = 0;
  std::string prompt;
  std::vector<std::string> options;
};

// One group per question: a multiple-choice group when it collected two
// options, otherwise a gap the user must confirm (a lone option is dropped).
Json groupOf(OpenQuestion question) {
  if (question.options.size() >= 2) {
    Json item{{"n", question.n}, {"prompt", question.prompt}, {"options", question.options}};
    return Json{{"type", "mcq"}, {"questions", Json::array({item})}};
  }
  std::string prompt = question.prompt.empty() ? "Confirm question prompt" : question.prompt;
  return Json{{"type", "gap"},
              {"questionType", "unconfirmed"},
              {"questions", Json::array({Json{{"n", question.n}, {"prompt", prompt}}})}};
}

// Lines before the first numbered one form the passage; from there on, each line opens a question,
// adds an option, continues the prompt or is skipped. "1. The sky is", "A. blue", "B. green"
// becomes one mcq group with n 1 and two options.
Result<Json> objectiveDraft(std::string_view source, std::string_view section) {
  static const SourcePattern numberedLine("^\\s*\\d+[.)]\\s+");
  static const SourcePattern questionLine("^\\s*(\\d{1,3})[.)]\\s+(.*)");
  static const SourcePattern optionLine("^\\s*[A-H][.)]\\s+(.*)");
  std::vector<std::string_view> lines = splitLines(source);
  std::size_t first = 0;
  while (first < lines.size() && !numberedLine.matches(lines[first])) ++first;
  std::string passage;
  for (std::size_t i = 0; i < first; ++i) {
    if (i > 0) passage += '\n';
    passage += lines[i];
  }
  if (first == lines.size()) first = 0;

  Json groups = Json::array();
  std::optional<OpenQuestion> open;
  for (std::size_t i = first; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (auto question = questionLine.find(line)) {
      // The previous question is complete only once the next one begins, so it must be stored
      // before `open` is overwritten. The last one has no successor and is stored after the loop.
      if (open) groups.push_back(groupOf(std::move(*open)));
      // At most three ASCII digits, so the number always fits.
      open = OpenQuestion{std::stoi(std::string(*question->groups[0])), std::string(*question->groups[1]), {}};
      continue;
    }
    if (!open) continue;
    // Options are tested before continuation lines, or "B. green" would be appended to the prompt
    // as ordinary text.
    if (auto option = optionLine.find(line)) {
      open->options.emplace_back(*option->groups[0]);
      continue;
    }
    if (!text::isBlank(line)) {
      // A wrapped prompt is joined with single spaces: "1. What is" followed by "  the capital?"
      // gives "What is the capital?".
      open->prompt += ' ';
      open->prompt += text::trim(line);
    }
  }
  if (open) groups.push_back(groupOf(std::move(*open)));
  if (groups.empty()) return Failure::error(std::string(kNoNumberedQuestionsMessage));

  bool reading = section == "reading";
  Json part{{"part", 1}};
  // A listening draft has no passage member, so text before its first question is left out.
  if (reading) {
    std::string passageText = trimmed(passage);
    if (passageText.empty()) passageText = "Enter passage text before saving.";
    part["passage"] =
        Json{{"title", "Confirm passage title"}, {"paragraphs", Json::array({Json{{"text", passageText}}})}};
  }
  part["groups"] = std::move(groups);
  Json paper{{"formatVersion", 1},
             {"type", section},
             {"title", "Imported " + std::string(section)},
             {"durationSeconds", reading ? 3600 : 1920},
             {"parts", Json::array({std::move(part)})}};
  // The answers stay empty because nothing is read from the text as an answer.
  Json key{{"formatVersion", 1}, {"answers", Json::object()}};
  return Json{{std::string(section), Json{{"paper", std::move(paper)}, {"key", std::move(key)}}}};
}

}  // namespace

// The section name is compared exactly, so "Reading" is refused, and it is checked before the
// text: a wrong name with blank text reports the name.
Result<Json> draftSection(std::string_view text, std::string_view section) {
  bool objective = section == "reading" || section == "listening";
  if (!objective && section != "writing" && section != "speaking") {
    return Failure::error(R"(The argument section must be "reading", "listening", "writing" or "speaking".)");
  }
  // Matching and trimming read the text as code points, so malformed bytes
  // become U+FFFD first, as extraction would have made them.
  std::string source = text::wellFormedUtf8(text);
  if (text::isBlank(source)) return Failure::error(std::string(kBlankSourceMessage));
  if (section == "writing") return writingDraft(source);
  if (section == "speaking") return speakingDraft(source);
  return objectiveDraft(source, section);
}

}  // namespace tavrin::import
