/*
 * Marks groups in which one list of ticked letters answers several question numbers. The letters
 * are read under the group's first number, cut to `pick`, normalised and stripped of repeats. A
 * group of one number is then judged as a whole set, while a longer one goes through
 * ChoiceMatching, whose result is turned round into one row per number. Positions in the numbers,
 * the accepted sets and the matching refer to the same question throughout.
 */
#include "core/objective/mcq_multi.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "core/content/question_numbers.hpp"
#include "core/objective/review_text.hpp"
#include "core/objective/split_alternatives.hpp"

namespace tavrin::objective {

namespace {

// The first `pick` choices only, normalised, each letter once.
std::vector<std::string> consideredChoices(const std::vector<std::string>& choices, std::int64_t pick,
                                           const Normalization& normalization) {
  std::vector<std::string> considered;
  // The cut comes before repeats are dropped, so a repeat uses up a place: with pick 2, the
  // letters A, A, B leave only A. A negative pick counts as 0, as the cast to an unsigned size
  // would otherwise make it huge.
  std::size_t limit = std::min<std::size_t>(choices.size(), static_cast<std::size_t>(std::max<std::int64_t>(pick, 0)));
  for (std::size_t i = 0; i < limit; ++i) {
    std::string choice = normaliseAnswer(choices[i], normalization);
    if (std::find(considered.begin(), considered.end(), choice) == considered.end()) considered.push_back(choice);
  }
  return considered;
}

// Being a set, the result counts distinct answers after normalisation, which markSingleQuestion
// relies on when it compares the size with `pick`.
std::set<std::string> acceptedAnswers(const std::vector<std::string>& entry, const Normalization& normalization) {
  std::set<std::string> accepted;
  for (const std::string& piece : splitAlternatives(entry)) accepted.insert(normaliseAnswer(piece, normalization));
  return accepted;
}

// Augmenting-path matching of questions to choices. `servedBy[c]` is the
// question that choice c serves, or -1.
class ChoiceMatching {
 public:
  // Both vectors are held by reference and must outlive the matching.
  ChoiceMatching(const std::vector<std::string>& considered, const std::vector<std::set<std::string>>& accepted)
      : considered_(considered), accepted_(accepted), servedBy_(considered.size(), -1) {}

  // Questions in ascending order, each searching afresh.
  void run() {
    for (std::size_t q = 0; q < accepted_.size(); ++q) {
      // The marks last for one question's search only, since a choice that was no use to one
      // question may still serve the next. A failed search changes nothing, and a question once
      // served stays served, though perhaps by another choice.
      std::vector<bool> visited(considered_.size(), false);
      assign(static_cast<int>(q), visited);
    }
  }

  const std::vector<int>& servedBy() const { return servedBy_; }

 private:
  // Takes a free choice, or moves the question that holds one to another choice. Say question 0
  // accepts A or B, question 1 only A, and A and B were ticked: question 0 takes A first, then
  // question 1 asks for A, question 0 moves to B, and both earn a mark.
  bool assign(int question, std::vector<bool>& visited) {
    for (std::size_t c = 0; c < considered_.size(); ++c) {
      if (visited[c] || !accepted_[question].contains(considered_[c])) continue;
      // Marked before the recursive call, so that a displaced question cannot ask for the same
      // choice again and recurse without end.
      visited[c] = true;
      if (servedBy_[c] == -1 || assign(servedBy_[c], visited)) {
        servedBy_[c] = question;
        return true;
      }
    }
    return false;
  }

  const std::vector<std::string>& considered_;
  const std::vector<std::set<std::string>>& accepted_;
  std::vector<int> servedBy_;
};

QuestionResult baseRow(std::int64_t n, std::int64_t part, const content::AnswerLookup& key) {
  QuestionResult row;
  row.n = n;
  row.part = part;
  row.groupType = "mcq-multi";
  row.expected = expectedText(key.answersFor(n));
  return row;
}

// A range of one number is one question that asks for the whole set: exactly
// `pick` letters, all of them accepted, and the key naming exactly that many.
QuestionResult markSingleQuestion(std::int64_t n, std::int64_t part, std::int64_t pick,
                                  const std::vector<std::string>& choices, const std::vector<std::string>& considered,
                                  const content::AnswerLookup& key, const Normalization& normalization) {
  QuestionResult row = baseRow(n, part, key);
  std::set<std::string> accepted = acceptedAnswers(key.answersFor(n), normalization);
  auto size = static_cast<std::int64_t>(considered.size());
  // With equal sizes and every choice accepted, the two sets are the same. For pick 2 and the key
  // "B / C", ticking C, B is correct, B alone fails on size, and B, D fails because D is not
  // accepted.
  row.correct = size == pick && static_cast<std::int64_t>(accepted.size()) == pick &&
                std::all_of(considered.begin(), considered.end(),
                            [&](const std::string& choice) { return accepted.contains(choice); });
  row.given = joinTexts(choices, ", ");
  row.blank = choices.empty();
  return row;
}

}  // namespace

std::vector<QuestionResult> markMcqMultiGroup(const Json& group, std::int64_t part, const content::AnswerLookup& key,
                                              const Responses& responses, const Normalization& normalization) {
  std::vector<std::int64_t> numbers = content::groupNumbers(group);
  // Everything below relies on there being a first number.
  if (numbers.empty()) return {};
  std::int64_t pick = group.at("pick").get<std::int64_t>();
  std::vector<std::string> choices = responses.choices(numbers.front());
  std::vector<std::string> considered = consideredChoices(choices, pick, normalization);
  if (numbers.size() == 1) {
    return {markSingleQuestion(numbers.front(), part, pick, choices, considered, key, normalization)};
  }

  std::vector<std::set<std::string>> accepted;
  for (std::int64_t n : numbers) accepted.push_back(acceptedAnswers(key.answersFor(n), normalization));
  ChoiceMatching matching(considered, accepted);
  matching.run();

  // Turns servedBy round, from choice to question into question to choice, and collects the
  // choices that serve none in ticking order.
  std::vector<int> choiceOf(numbers.size(), -1);
  std::vector<std::size_t> unused;
  for (std::size_t c = 0; c < considered.size(); ++c) {
    int question = matching.servedBy()[c];
    if (question == -1) {
      unused.push_back(c);
    } else {
      choiceOf[question] = static_cast<int>(c);
    }
  }

  // A question left without a letter shows the next letter that earned
  // nothing, so review still shows what was ticked.
  std::vector<QuestionResult> rows;
  // If 21 accepts only B and 22 only C, ticking D, C gives 22 its C and a mark, while 21 shows the
  // unused D and is wrong.
  std::size_t nextUnused = 0;
  for (std::size_t q = 0; q < numbers.size(); ++q) {
    QuestionResult row = baseRow(numbers[q], part, key);
    row.correct = choiceOf[q] != -1;
    if (row.correct) {
      row.given = considered[choiceOf[q]];
    } else if (nextUnused < unused.size()) {
      row.given = considered[unused[nextUnused++]];
    }
    // Blank depends on the whole group: with one letter ticked for two numbers, the number left
    // without a letter is wrong, not blank.
    row.blank = choices.empty();
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace tavrin::objective
