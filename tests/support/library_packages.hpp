#pragma once

#include <set>
#include <string>

#include "core/common/json.hpp"
#include "tests/support/work_papers.hpp"

namespace tavrin::testing {

// The smallest usable objective paper of `type`: one part with one gap group
// of questions 1 to `questions`, with the passage or recording its type needs.
inline Json gapPaper(const std::string& type, int questions) {
  Json items = Json::array();
  for (int n = 1; n <= questions; ++n) items.push_back({{"n", n}, {"prompt", "Question " + std::to_string(n)}});
  Json part = {{"part", 1}, {"groups", Json::array({{{"type", "gap"}, {"questions", items}}})}};
  if (type == "reading") part["passage"] = {{"title", "Tides"}, {"paragraphs", Json::array({{{"text", "Water."}}})}};
  Json paper = {{"formatVersion", 1}, {"type", type}, {"title", type + " paper"}, {"durationSeconds", 600}};
  if (type == "listening") paper["audio"] = Json::array({{{"part", 1}, {"url", "/demo/part1.m4a"}}});
  paper["parts"] = Json::array({part});
  return paper;
}

// A key answering questions 1 to `questions`, except those in `skip`.
inline Json gapKey(int questions, const std::set<int>& skip = {}) {
  Json answers = Json::object();
  for (int n = 1; n <= questions; ++n)
    if (!skip.contains(n)) answers[std::to_string(n)] = "word" + std::to_string(n);
  return {{"formatVersion", 1}, {"answers", answers}};
}

// A package of one book's test with the given sections.
inline Json package(const std::string& id, const Json& sections) {
  return {{"formatVersion", 2},   {"id", id},          {"book", "Quellmoor Borvan 7"}, {"test", 2},
          {"module", "Academic"}, {"title", "Test 2"}, {"createdAt", 1767225600000},   {"sections", sections}};
}

inline Json speakingPackage(const std::string& id) { return package(id, {{"speaking", speakingPaper()}}); }

inline Json readingPackage(const std::string& id, int questions = 13) {
  return package(id, {{"reading", {{"paper", gapPaper("reading", questions)}, {"key", gapKey(questions)}}}});
}

}  // namespace tavrin::testing
