/*
 * Walks the paper part by part and group by group, gathers one result row per question number,
 * then works out every figure of the report from those rows. A "mcq-multi" group goes to
 * markMcqMultiGroup, because its numbers share one set of letters; any other type is compared
 * number by number. The totals, part scores and band read only report.questions, so they must come
 * after the last group is marked.
 */
#include "core/objective/mark_objective.hpp"

#include <algorithm>
#include <map>

#include "core/content/answer_key.hpp"
#include "core/content/question_numbers.hpp"
#include "core/objective/band.hpp"
#include "core/objective/compare_answer.hpp"
#include "core/objective/mcq_multi.hpp"
#include "core/objective/responses.hpp"
#include "core/objective/review_text.hpp"
#include "core/objective/split_alternatives.hpp"

namespace tavrin::objective {

namespace {

// Appends straight to the caller's rows, so rows already there from earlier groups stay in front.
void markSingleAnswerGroup(const Json& group, std::int64_t part, const content::AnswerLookup& key,
                           const Responses& responses, const Normalization& normalization,
                           std::vector<QuestionResult>& rows) {
  for (std::int64_t n : content::groupNumbers(group)) {
    std::vector<std::string> entry = key.answersFor(n);
    QuestionResult row;
    row.n = n;
    row.part = part;
    row.groupType = group.at("type").get<std::string>();
    row.given = responses.given(n);
    // Review shows the entry as written, while the comparison gets its separate pieces: "car /
    // auto" is shown whole but compared as "car" and "auto".
    row.expected = expectedText(entry);
    Comparison comparison = compareAnswer(row.given, splitAlternatives(entry), normalization);
    row.correct = comparison.hit;
    row.lenient = comparison.lenient;
    // Only a missing answer is blank: one of white space was given, and is wrong.
    row.blank = row.given.empty();
    rows.push_back(std::move(row));
  }
}

std::vector<PartScore> tallyParts(const std::vector<QuestionResult>& rows) {
  std::map<std::int64_t, PartScore> byPart;
  for (const QuestionResult& row : rows) {
    // The first row of a part creates its score. The map keeps parts in ascending order, and a
    // part without rows gets no score at all.
    PartScore& score = byPart[row.part];
    score.part = row.part;
    score.total += 1;
    score.correct += row.correct ? 1 : 0;
  }
  std::vector<PartScore> parts;
  for (auto& [number, score] : byPart) parts.push_back(score);
  return parts;
}

}  // namespace

ExamReport markObjective(const Json& paper, const Json& key, const Json& responses) {
  content::AnswerLookup answers(key);
  Responses given(responses);
  Normalization normalization = Normalization::fromKey(key);

  ExamReport report;
  for (const Json& part : paper.at("parts")) {
    std::int64_t number = part.at("part").get<std::int64_t>();
    for (const Json& group : part.at("groups")) {
      if (group.at("type") == "mcq-multi") {
        std::vector<QuestionResult> rows = markMcqMultiGroup(group, number, answers, given, normalization);
        std::move(rows.begin(), rows.end(), std::back_inserter(report.questions));
      } else {
        markSingleAnswerGroup(group, number, answers, given, normalization, report.questions);
      }
    }
  }

  // Rows arrive in paper order. The stable sort puts them in number order and keeps paper order
  // between equal numbers.
  std::stable_sort(report.questions.begin(), report.questions.end(),
                   [](const QuestionResult& a, const QuestionResult& b) { return a.n < b.n; });
  // The total counts rows, not letters: a group with pick 2 adds two when it spans two numbers,
  // but one when it has a single number.
  report.total = static_cast<std::int64_t>(report.questions.size());
  report.raw = std::count_if(report.questions.begin(), report.questions.end(),
                             [](const QuestionResult& row) { return row.correct; });
  report.parts = tallyParts(report.questions);
  report.band = bandForScore(report.raw, report.total, paper.at("type").get_ref<const std::string&>());
  return report;
}

}  // namespace tavrin::objective
