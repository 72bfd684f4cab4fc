/*
 * Finds problems in a paper that show only when its fields are compared: repeated parts, questions
 * or option keys, audio for absent parts, and gaps with nowhere to appear. lintPaper runs the
 * checks in a fixed order and each appends to one list, so that order is also the order of the
 * report. Question numbers gather in a NumberCount across all parts and are judged once it is
 * complete. The paper must already fit its schema, because at() and the typed reads throw on a
 * missing or mistyped field.
 */
#include "core/content/paper_lint.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "core/content/question_numbers.hpp"

namespace tavrin::content {

namespace {

using std::to_string;

// How often each question number is declared, remembering the order of first
// appearance for the report.
class NumberCount {
 public:
  // A new number starts at 0 and the comparison sees the count before the increment, so only a
  // first appearance is appended. Adding 3, 1, 3 leaves the order 3, 1 and a count of 2 for 3.
  void add(std::int64_t n) {
    if (counts_[n]++ == 0) order_.push_back(n);
  }
  const std::vector<std::int64_t>& inOrderOfAppearance() const { return order_; }
  // Throws for a number that was not added; lintNumbering asks only for those from
  // inOrderOfAppearance.
  int count(std::int64_t n) const { return counts_.at(n); }
  // Ascending and distinct.
  std::vector<std::int64_t> distinct() const {
    std::vector<std::int64_t> numbers;
    for (const auto& [n, count] : counts_) numbers.push_back(n);
    return numbers;
  }

 private:
  std::map<std::int64_t, int> counts_;
  std::vector<std::int64_t> order_;
};

std::string partLabel(const Json& part) { return "Part " + to_string(part.at("part").get<std::int64_t>()); }

void lintPartNumbers(const Json& paper, std::vector<LintIssue>& issues) {
  std::set<std::int64_t> seen;
  for (const Json& part : paper.at("parts")) {
    // Each repeat is a finding of its own: parts 1, 2, 2, 2 give two.
    if (!seen.insert(part.at("part").get<std::int64_t>()).second) {
      issues.push_back(LintIssue::error(partLabel(part) + " is duplicated; each part number must be unique."));
    }
  }
}

void lintAudioParts(const Json& paper, std::vector<LintIssue>& issues) {
  auto audio = paper.find("audio");
  // Absent audio is no finding here; lintSectionType decides whether the paper needs it.
  if (audio == paper.end()) return;
  std::set<std::int64_t> parts;
  for (const Json& part : paper.at("parts")) parts.insert(part.at("part").get<std::int64_t>());
  for (const Json& entry : *audio) {
    std::int64_t p = entry.at("part").get<std::int64_t>();
    if (!parts.contains(p)) issues.push_back(LintIssue::error("Audio references missing Part " + to_string(p) + "."));
  }
}

void lintMcqMulti(const std::string& label, const Json& group, std::vector<LintIssue>& issues) {
  std::int64_t first = group.at("range").at(0).get<std::int64_t>();
  std::int64_t last = group.at("range").at(1).get<std::int64_t>();
  // A range of one question, such as [13, 13], is accepted; [14, 13] is not. The pick check below
  // runs either way, so a group can get both errors.
  if (last < first) {
    issues.push_back(LintIssue::error(label + ": mcq-multi range [" + to_string(first) + ", " + to_string(last) + "] is backwards."));
  }
  std::int64_t pick = group.at("pick").get<std::int64_t>();
  std::size_t options = group.at("options").size();
  // Compared as signed numbers, because a negative pick turned into an unsigned one would look
  // huge. Picking all the options is allowed.
  if (pick > static_cast<std::int64_t>(options)) {
    issues.push_back(LintIssue::error(label + ": mcq-multi picks " + to_string(pick) + " of only " + to_string(options) + " options."));
  }
}

void lintMatchingKeys(const std::string& label, const Json& group, std::vector<LintIssue>& issues) {
  std::set<std::string> seen;
  for (const Json& option : group.at("options")) {
    const std::string& key = option.at("key").get_ref<const std::string&>();
    // Keys are compared exactly, so "A" and "a" count as different.
    if (!seen.insert(key).second) issues.push_back(LintIssue::error(label + ": matching option key \"" + key + "\" is duplicated."));
  }
}

// An empty prompt counts as none, since it would show nothing.
bool hasPrompt(const Json& question) {
  auto prompt = question.find("prompt");
  return prompt != question.end() && !prompt->get_ref<const std::string&>().empty();
}

// Compares the declared questions with the placeholders in the body, in both directions. Take a
// gap group that declares 1 and 2, has no prompts, and whose body holds {{1}} and {{3}}: 3 is
// reported as undeclared and 2 as rendering nothing. The first check covers every group type, the
// second only "gap".
void lintGroup(const std::string& label, const Json& group, NumberCount& numbers, std::vector<LintIssue>& issues) {
  std::vector<std::int64_t> own = groupNumbers(group);
  // The counter is shared by all groups of the paper, which is how a number used in two parts
  // comes to light.
  for (std::int64_t n : own) numbers.add(n);

  const std::string& type = group.at("type").get_ref<const std::string&>();
  if (type == "mcq-multi") lintMcqMulti(label, group, issues);
  if (type == "matching") lintMatchingKeys(label, group, issues);

  std::vector<std::int64_t> placeholders;
  if (auto body = group.find("body"); body != group.end()) placeholders = placeholderNumbers(*body);
  std::set<std::int64_t> declared(own.begin(), own.end());
  for (std::int64_t n : placeholders) {
    if (declared.contains(n)) continue;
    std::string number = to_string(n);
    issues.push_back(LintIssue::error(label + ": body contains {{" + number + "}} but the group does not declare question " + number +
                                      ". Add it to \"questions\"."));
  }

  if (type != "gap") return;
  std::set<std::int64_t> gaps(placeholders.begin(), placeholders.end());
  for (const Json& question : group.at("questions")) {
    std::int64_t n = question.at("n").get<std::int64_t>();
    if (hasPrompt(question) || gaps.contains(n)) continue;
    std::string number = to_string(n);
    issues.push_back(LintIssue::error("Question " + number + " is a gap with no \"prompt\" and no {{" + number +
                                      "}} placeholder in the group body — it would render nothing."));
  }
}

void lintNumbering(const NumberCount& numbers, std::vector<LintIssue>& issues) {
  for (std::int64_t n : numbers.inOrderOfAppearance()) {
    int count = numbers.count(n);
    if (count > 1) issues.push_back(LintIssue::error("Question " + to_string(n) + " is declared " + to_string(count) + " times."));
  }
  // Jumps are measured between distinct sorted numbers, so repeats and the order of declaration do
  // not matter: 4, 1, 1 gives one error for the repeated 1 and one warning for the jump from 1 to
  // 4.
  std::vector<std::int64_t> distinct = numbers.distinct();
  for (std::size_t i = 1; i < distinct.size(); ++i) {
    if (distinct[i] - distinct[i - 1] > 1) {
      issues.push_back(LintIssue::warning("Question numbers jump from " + to_string(distinct[i - 1]) + " to " + to_string(distinct[i]) + "."));
    }
  }
  // The empty test must come first, as front() on an empty vector is undefined; a paper without
  // questions gets no numbering finding.
  if (!distinct.empty() && distinct.front() != 1) {
    issues.push_back(LintIssue::warning("Questions start at " + to_string(distinct.front()) + " rather than 1."));
  }
}

void lintSectionType(const Json& paper, std::vector<LintIssue>& issues) {
  auto audio = paper.find("audio");
  // An empty "audio" list counts as no audio: an error for listening, and no warning for reading.
  bool hasAudio = audio != paper.end() && !audio->empty();
  if (paper.at("type") == "listening") {
    if (!hasAudio) issues.push_back(LintIssue::error("Listening tests need at least one entry in \"audio\"."));
    // Leaves before the passage check, which applies to reading parts only.
    return;
  }
  if (hasAudio) issues.push_back(LintIssue::warning("Reading tests ignore \"audio\" — this entry will not be played."));
  for (const Json& part : paper.at("parts")) {
    if (!part.contains("passage")) {
      issues.push_back(LintIssue::error("Reading part " + to_string(part.at("part").get<std::int64_t>()) + " has no \"passage\"."));
    }
  }
}

}  // namespace

std::vector<LintIssue> lintPaper(const Json& paper) {
  std::vector<LintIssue> issues;
  lintPartNumbers(paper, issues);
  lintAudioParts(paper, issues);
  NumberCount numbers;
  for (const Json& part : paper.at("parts")) {
    std::string label = partLabel(part);
    for (const Json& group : part.at("groups")) lintGroup(label, group, numbers, issues);
  }
  // Must follow the loop: run earlier, it would miss repeats in later parts and could warn of
  // jumps that those parts fill.
  lintNumbering(numbers, issues);
  lintSectionType(paper, issues);
  return issues;
}

}  // namespace tavrin::content
