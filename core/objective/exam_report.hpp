#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/json.hpp"

namespace tavrin::objective {

// One reviewed question.
struct QuestionResult {
  std::int64_t n = 0;
  std::int64_t part = 0;
  std::string groupType;
  std::string given;     // the candidate's answer as review shows it
  std::string expected;  // the accepted answers joined with " / ", or "—"
  bool correct = false;
  bool lenient = false;  // accepted only after normalisation
  bool blank = false;    // nothing was given
};

struct PartScore {
  std::int64_t part = 0;
  std::int64_t correct = 0;
  std::int64_t total = 0;
};

// The marked outcome of a Listening or Reading session, kept with its history
// entry and as the last result.
struct ExamReport {
  std::int64_t raw = 0;
  std::int64_t total = 0;
  double band = 0;
  std::vector<QuestionResult> questions;  // by `n`, paper order among equals
  std::vector<PartScore> parts;           // by part number
};

// A band as a JSON number, whole bands without a fraction (7, not 7.0), the
// way the interface writes numbers.
Json bandToJson(double band);

// Field order as the stored report lists them.
Json toJson(const QuestionResult& result);
Json toJson(const PartScore& score);
Json toJson(const ExamReport& report);

}  // namespace tavrin::objective
