/*
 * Converts a marked report to JSON from the inside out: the report's converter calls those for
 * questions and parts and keeps the order of both lists.
 */
#include "core/objective/exam_report.hpp"

#include <cmath>

namespace tavrin::objective {

Json bandToJson(double band) {
  // Only a band equal to its truncated value becomes an integer: 6.5 truncates to 6, differs, and
  // stays a fraction.
  if (std::trunc(band) == band) return static_cast<std::int64_t>(band);
  return band;
}

Json toJson(const QuestionResult& result) {
  Json out = Json::object();
  out["n"] = result.n;
  out["part"] = result.part;
  out["groupType"] = result.groupType;
  out["given"] = result.given;
  out["expected"] = result.expected;
  out["correct"] = result.correct;
  out["lenient"] = result.lenient;
  out["blank"] = result.blank;
  return out;
}

Json toJson(const PartScore& score) {
  Json out = Json::object();
  out["part"] = score.part;
  out["correct"] = score.correct;
  out["total"] = score.total;
  return out;
}

Json toJson(const ExamReport& report) {
  Json out = Json::object();
  out["raw"] = report.raw;
  out["total"] = report.total;
  out["band"] = bandToJson(report.band);
  // Starting from an explicit array makes a report without questions write an empty list, not
  // null.
  Json questions = Json::array();
  for (const QuestionResult& result : report.questions) questions.push_back(toJson(result));
  out["questions"] = std::move(questions);
  Json parts = Json::array();
  for (const PartScore& score : report.parts) parts.push_back(toJson(score));
  out["parts"] = std::move(parts);
  return out;
}

}  // namespace tavrin::objective
