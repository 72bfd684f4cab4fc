#include "core/library/history_review.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/library/question_group.hpp"
#include "core/objective/report_display.hpp"
#include "core/productive/word_count.hpp"

namespace tavrin::library {

namespace {

// The review's own yardstick, the same for every paper.
constexpr int kTaskMinimum[] = {150, 250};

std::int64_t wholeOf(const Json& value) {
  return value.is_number_integer() ? value.get<std::int64_t>() : static_cast<std::int64_t>(value.get<double>());
}

// The paper part whose `part` is the row's.
std::optional<std::size_t> partIndex(const Json& parts, std::int64_t part) {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Json& number = parts[i]["part"];
    if (number.is_number() && wholeOf(number) == part) return i;
  }
  return std::nullopt;
}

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

Json questionReview(const Json& parts, const Json& row) {
  std::int64_t n = wholeOf(row["n"]);
  Json review = {{"part", nullptr}, {"group", nullptr}, {"type", nullptr}, {"prompt", nullptr}};
  const Json* group = nullptr;
  if (std::optional<std::size_t> part = partIndex(parts, wholeOf(row["part"]))) {
    review["part"] = *part;
    const Json& groups = parts[*part]["groups"];
    group = groupHolding(groups, n);
    if (group != nullptr) {
      review["group"] = static_cast<std::size_t>(group - &groups[0]);
      review["prompt"] = promptOf(*group, n);
    }
  }
  review["type"] = questionTypeOf(group, row);
  return review;
}

Json objectiveReview(const Json& entry) {
  Json review = objective::reportDisplay(entry["report"]);
  const Json& parts = entry["session"]["test"]["parts"];
  Json questions = Json::array();
  for (const Json& row : entry["report"]["questions"]) questions.push_back(questionReview(parts, row));
  review["questions"] = std::move(questions);
  return review;
}

Json writingReview(const Json& entry) {
  const Json& work = entry["work"];
  const Json completedAt = work.value("completedAt", Json());
  double end = completedAt.is_number() ? completedAt.get<double>() : entry["date"].get<double>();
  const Json startedAt = work.value("startedAt", Json());
  double used = startedAt.is_number() ? (end - startedAt.get<double>()) / 60000.0 : 0.0;
  // Clamped before the conversion: stored times are any doubles.
  double minutes = std::clamp(std::round(used), 0.0, 1e15);
  const Json essays = work.value("essays", Json::array());
  Json tasks = Json::array();
  for (std::size_t i = 0; i < 2; ++i) {
    bool present = essays.is_array() && i < essays.size() && essays[i].is_string();
    int words = present ? productive::countWords(essays[i].get_ref<const std::string&>()) : 0;
    tasks.push_back({{"words", words}, {"minimumReached", words >= kTaskMinimum[i]}});
  }
  return {{"minutes", static_cast<std::int64_t>(minutes)}, {"tasks", std::move(tasks)}};
}

}  // namespace

Json historyReview(const Json& entry) {
  if (entry.contains("session")) return objectiveReview(entry);
  if (entry["work"]["kind"] == "writing") return writingReview(entry);
  return Json::object();
}

}  // namespace tavrin::library
