/*
 * Turns the milliseconds counted per question in a session into the texts shown with its report.
 * The report's rows decide which counts are used: one pass over them adds up the part totals and
 * gathers the questions that have time, and the two lists of the result are then built from these.
 * Neither input is changed.
 */
#include "core/objective/time_spent_display.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "core/common/numbers.hpp"
#include "core/objective/exam_session.hpp"

namespace tavrin::objective {

namespace {

constexpr std::size_t kLongestShown = 5;

const Json* member(const Json& value, const char* name) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(name);
  return it == value.end() ? nullptr : &*it;
}

std::int64_t millisecondsOf(const Json& value) {
  // A negative count becomes zero, so it cannot take time away from the other questions of its
  // part.
  return isFiniteNumber(value) ? std::max<std::int64_t>(0, wholeMilliseconds(value.get<double>())) : 0;
}

}  // namespace

std::string minutesAndSeconds(std::int64_t milliseconds, bool twoDigitMinutes) {
  // Cut to whole seconds first: 190500 gives 190, which is 3 minutes and 10 seconds, so "03:10" or
  // "3:10".
  std::int64_t seconds = std::max<std::int64_t>(0, milliseconds) / 1000;
  std::string minutes = std::to_string(seconds / 60);
  if (twoDigitMinutes && minutes.size() < 2) minutes.insert(0, 1, '0');
  std::int64_t rest = seconds % 60;
  return minutes + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

Json timeSpentDisplay(const Json& session, const Json& report) {
  const Json* rows = member(report, "questions");
  const Json* parts = member(report, "parts");
  const Json* counts = member(session, "timeSpent");
  // A session kept before time was counted shows nothing rather than zeros.
  if (!counts || !counts->is_object()) return nullptr;
  if (!rows || !rows->is_array() || !parts || !parts->is_array()) return nullptr;
  const Json& spent = *counts;

  // Each marked question's time under its part; a number the report does not
  // mark (a stray current question) belongs to no part and is left out.
  std::map<double, std::int64_t> partTotals;
  std::vector<std::pair<std::int64_t, std::int64_t>> questions;  // {milliseconds, n}
  for (const Json& row : *rows) {
    const Json* n = member(row, "n");
    const Json* part = member(row, "part");
    if (!n || !n->is_number_integer() || !part || !isFiniteNumber(*part)) continue;
    auto time = spent.find(responseName(n->get<std::int64_t>()));
    std::int64_t ms = time == spent.end() ? 0 : millisecondsOf(*time);
    partTotals[part->get<double>()] += ms;
    if (ms > 0) questions.emplace_back(ms, n->get<std::int64_t>());
  }

  Json display = {{"parts", Json::array()}, {"longest", Json::array()}};
  for (const Json& score : *parts) {
    const Json* part = member(score, "part");
    if (!part || !isFiniteNumber(*part)) continue;
    // A part that no row named gets a fresh zero from the map and still has its entry, as "00:00".
    display["parts"].push_back({{"part", *part}, {"time", minutesAndSeconds(partTotals[part->get<double>()], true)}});
  }
  // The question number settles equal times, because std::sort alone does not keep their order.
  std::sort(questions.begin(), questions.end(),
            [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  for (std::size_t i = 0; i < questions.size() && i < kLongestShown; ++i)
    display["longest"].push_back({{"n", questions[i].second}, {"time", minutesAndSeconds(questions[i].first, false)}});
  return display;
}

}  // namespace tavrin::objective
