#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/json.hpp"

namespace tavrin::import {

// The text of one page of a book PDF, 1-based.
struct PageText {
  std::int64_t page = 0;
  std::string text;
};

// A line such as "7 library card" on an answer page.
struct AnswerCandidate {
  int n = 0;
  std::string value;
  std::int64_t page = 0;
};

// A line that begins with a question number of one or two digits.
struct NumberCandidate {
  int n = 0;
  std::int64_t page = 0;
  std::string line;
};

// A line whose shape says what it is on the page: "range", "instruction",
// "option", "blank", "heading" or "passage".
struct LayoutHint {
  std::int64_t page = 0;
  std::string kind;
  std::string text;
};

// Each finds its lines page by page, line by line, in the order given.
std::vector<AnswerCandidate> findAnswerCandidates(const std::vector<PageText>& pages);
std::vector<NumberCandidate> findNumberCandidates(const std::vector<PageText>& pages);
std::vector<LayoutHint> findLayoutHints(const std::vector<PageText>& pages);

Json toJson(const std::vector<AnswerCandidate>& candidates);
Json toJson(const std::vector<NumberCandidate>& candidates);
Json toJson(const std::vector<LayoutHint>& hints);

}  // namespace tavrin::import
