/*
 * Builds what a review shows beside its entry. historyReview picks the branch: an entry with a
 * `session` gets its report display, questions, highlight line and time spent, writing gets
 * minutes and word counts, other work an empty object. Both branches index members directly and so
 * expect a checked entry, while reviewedQuestions, which ties report rows to the paper's parts and
 * groups, copes with missing members.
 */
#include "core/library/history_review.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/library/question_group.hpp"
#include "core/library/question_type_name.hpp"
#include "core/objective/report_display.hpp"
#include "core/objective/time_spent_display.hpp"
#include "core/productive/word_count.hpp"

namespace tavrin::library {

namespace {

// The review's own yardstick, the same for every paper.
constexpr int kTaskMinimum[] = {150, 250};

std::int64_t wholeOf(const Json& value) {
  return value.is_number_integer() ? value.get<std::int64_t>() : static_cast<std::int64_t>(value.get<double>());
}

// A member's whole value; none when the row lacks it. The results screen
// reviews the report it holds, which no history check has passed.
std::optional<std::int64_t> wholeMember(const Json& row, const char* name) {
  if (!row.is_object()) return std::nullopt;
  auto it = row.find(name);
  if (it == row.end() || !it->is_number()) return std::nullopt;
  double number = it->get<double>();
  if (!std::isfinite(number) || std::fabs(number) > 9007199254740991.0) return std::nullopt;
  return wholeOf(*it);
}

// The review's last line, in the grammar of its count.
std::string highlightLine(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " highlight range" : " highlight ranges") + " saved with this exam.";
}

// The paper part whose `part` is the row's.
std::optional<std::size_t> partIndex(const Json& parts, std::int64_t part) {
  // The result is a position, not a part number: with parts numbered 2 and 3, part 3 gives index
  // 1.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Json& number = parts[i]["part"];
    if (number.is_number() && wholeOf(number) == part) return i;
  }
  return std::nullopt;
}

// An mcq-multi group has one prompt for all its questions, so it is read from the group; otherwise
// question n supplies it. A missing or empty prompt gives null, as does a number no question has.
Json promptOf(const Json& group, std::int64_t n) {
  auto present = [](const Json& value) { return value.is_string() && !value.get_ref<const std::string&>().empty(); };
  if (group["type"] == "mcq-multi") return present(group["prompt"]) ? group["prompt"] : Json();
  for (const Json& question : group["questions"]) {
    if (wholeOf(question["n"]) != n) continue;
    auto prompt = question.find("prompt");
    return prompt != question.end() && present(*prompt) ? *prompt : Json();
  }
  return nullptr;
}

// Starts from nulls and fills in what it finds. A row whose part is not in the paper keeps `part`,
// `group` and `prompt` null, yet its type is still derived from the row itself.
Json questionReview(const Json& parts, const Json& row) {
  Json review = {{"part", nullptr}, {"group", nullptr}, {"type", nullptr}, {"typeName", nullptr}, {"prompt", nullptr}};
  std::optional<std::int64_t> n = wholeMember(row, "n");
  std::optional<std::int64_t> partNumber = wholeMember(row, "part");
  const Json* group = nullptr;
  if (n && partNumber && parts.is_array()) {
    if (std::optional<std::size_t> part = partIndex(parts, *partNumber)) {
      review["part"] = *part;
      const Json& groups = parts[*part]["groups"];
      group = groupHolding(groups, *n);
      if (group != nullptr) {
        // The group pointer leads into `groups`, so its distance from the first element is the
        // index: the third group gives 2.
        review["group"] = static_cast<std::size_t>(group - &groups[0]);
        review["prompt"] = promptOf(*group, *n);
      }
    }
  }
  std::string type = row.is_object() ? questionTypeOf(group, row) : std::string();
  // Must precede the move below, which empties `type` of its value.
  review["typeName"] = questionTypeName(type);
  review["type"] = std::move(type);
  return review;
}

Json objectiveReview(const Json& entry) {
  Json review = objective::reportDisplay(entry["report"]);
  review["questions"] = reviewedQuestions(entry["session"]["test"], entry["report"]);
  const Json& highlights = entry["session"]["highlights"];
  review["highlights"] = highlightLine(highlights.is_array() ? highlights.size() : 0);
  review["timeSpent"] = objective::timeSpentDisplay(entry["session"], entry["report"]);
  return review;
}

Json writingReview(const Json& entry) {
  const Json& work = entry["work"];
  const Json completedAt = work.value("completedAt", Json());
  // Times are in milliseconds: a start 3,570,000 before the end is 59.5 minutes, which rounds to
  // 60. Without a numeric `completedAt` the entry's date serves as the end; without a numeric
  // `startedAt` the time used is 0.
  double end = completedAt.is_number() ? completedAt.get<double>() : entry["date"].get<double>();
  const Json startedAt = work.value("startedAt", Json());
  double used = startedAt.is_number() ? (end - startedAt.get<double>()) / 60000.0 : 0.0;
  // Clamped before the conversion: stored times are any doubles.
  double minutes = std::clamp(std::round(used), 0.0, 1e15);
  const Json essays = work.value("essays", Json::array());
  Json tasks = Json::array();
  // Both tasks are reported even when an essay is missing; that one counts 0 words and misses its
  // minimum. The minimum itself is enough: 150 words reach the first task's, 149 do not.
  for (std::size_t i = 0; i < 2; ++i) {
    bool present = essays.is_array() && i < essays.size() && essays[i].is_string();
    int words = present ? productive::countWords(essays[i].get_ref<const std::string&>()) : 0;
    tasks.push_back({{"words", words}, {"minimumReached", words >= kTaskMinimum[i]}});
  }
  return {{"minutes", static_cast<std::int64_t>(minutes)}, {"tasks", std::move(tasks)}};
}

}  // namespace

// Gives one review per row, in the report's order. Without a `questions` array the result is
// empty; without usable parts the rows are still reviewed.
Json reviewedQuestions(const Json& paper, const Json& report) {
  static const Json none;
  auto member = [](const Json& value, const char* name) -> const Json& {
    if (!value.is_object()) return none;
    auto it = value.find(name);
    return it == value.end() ? none : *it;
  };
  const Json& parts = member(paper, "parts");
  const Json& rows = member(report, "questions");
  Json questions = Json::array();
  if (!rows.is_array()) return questions;
  for (const Json& row : rows) questions.push_back(questionReview(parts, row));
  return questions;
}

Json historyReview(const Json& entry) {
  if (entry.contains("session")) return objectiveReview(entry);
  if (entry["work"]["kind"] == "writing") return writingReview(entry);
  return Json::object();
}

}  // namespace tavrin::library
