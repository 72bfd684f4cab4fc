/*
 * Compares the question numbers of a paper with the entry names of its key and collects warnings.
 * Both sides become canonical digit strings in numerically ordered sets, which are checked against
 * each other in both directions; matching groups are then checked answer by answer through an
 * AnswerLookup. Warnings therefore come in three runs: missing answers, undefined questions,
 * matching answers. Both documents must be validated beforehand, since fields are fetched with
 * at(), which throws when one is absent.
 */
#include "core/content/key_check.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "core/common/text.hpp"
#include "core/content/answer_key.hpp"
#include "core/content/decimal_name.hpp"
#include "core/content/question_numbers.hpp"

namespace tavrin::content {

namespace {

// Puts "2" before "10", where plain string order would not, so warnings about undefined questions
// come out in numeric order.
struct DecimalLess {
  bool operator()(const std::string& a, const std::string& b) const { return decimalLess(a, b); }
};

// The key's entry names read as numbers, kept as canonical digit strings so
// that names of any length compare without overflow.
std::set<std::string, DecimalLess> keyNumbers(const Json& key) {
  std::set<std::string, DecimalLess> numbers;
  for (const auto& [name, answer] : key.at("answers").items()) {
    // "07" and "7" fall together as one entry; names that are not decimal are passed over.
    if (isDecimalName(name)) numbers.insert(canonicalDecimal(name));
  }
  return numbers;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

void checkMatchingGroup(const Json& group, const AnswerLookup& key, std::vector<LintIssue>& warnings) {
  std::vector<std::string> keys;
  std::set<std::string> lowered;
  for (const Json& option : group.at("options")) {
    // The spelling of the paper is kept for the message, and a lower-case copy serves the
    // comparison.
    keys.push_back(option.at("key").get<std::string>());
    lowered.insert(text::toLower(keys.back()));
  }
  for (const Json& question : group.at("questions")) {
    std::int64_t n = question.at("n").get<std::int64_t>();
    std::vector<std::string> answers = key.answersFor(n);
    // any_of is false for an empty list, so without this line a question with no answers would
    // also be warned about here.
    if (answers.empty()) continue;
    // One accepted answer that names an option is enough; " b " matches the key "B".
    bool named = std::any_of(answers.begin(), answers.end(),
                             [&](const std::string& answer) { return lowered.contains(text::toLower(text::trim(answer))); });
    if (named) continue;
    warnings.push_back(LintIssue::warning("Question " + std::to_string(n) + " expects one of the matching keys (" + joined(keys, ", ") +
                                          ") but the key says \"" + joined(answers, " / ") + "\"."));
  }
}

}  // namespace

std::vector<LintIssue> checkKeyAgainstPaper(const Json& paper, const Json& key) {
  std::vector<LintIssue> warnings;
  std::set<std::string, DecimalLess> answered = keyNumbers(key);
  std::vector<std::int64_t> declared = paperNumbers(paper);

  for (std::int64_t n : declared) {
    if (!answered.contains(std::to_string(n))) {
      warnings.push_back(LintIssue::warning("No answer supplied for question " + std::to_string(n) + " — it will be marked incorrect."));
    }
  }

  // The paper's numbers are turned into digit strings, not the key's names into integers, because
  // a name may have more digits than an integer can hold.
  std::set<std::string, DecimalLess> defined;
  for (std::int64_t n : declared) defined.insert(std::to_string(n));
  for (const std::string& n : answered) {
    if (!defined.contains(n)) {
      warnings.push_back(LintIssue::warning("Answer key has question " + n + ", which the questions file does not define."));
    }
  }

  // Built once for all groups; it points into the key, which the caller keeps alive throughout.
  AnswerLookup lookup(key);
  for (const Json& part : paper.at("parts")) {
    for (const Json& group : part.at("groups")) {
      if (group.at("type") == "matching") checkMatchingGroup(group, lookup, warnings);
    }
  }
  return warnings;
}

}  // namespace tavrin::content
