#pragma once

#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "tests/support/library_packages.hpp"
#include "tests/support/work_papers.hpp"

namespace tavrin::testing {

// An objective paper that a full mock accepts: parts numbered from 1, each
// one gap group, holding `partSizes` questions numbered on from 1. Listening
// has one recording per part.
inline Json mockPaper(const std::string& type, const std::vector<int>& partSizes, int durationSeconds) {
  Json parts = Json::array(), audio = Json::array();
  int n = 0;
  for (std::size_t p = 0; p < partSizes.size(); ++p) {
    Json questions = Json::array();
    for (int i = 0; i < partSizes[p]; ++i, ++n) questions.push_back({{"n", n + 1}, {"prompt", "Question"}});
    Json part = {{"part", p + 1}, {"groups", Json::array({{{"type", "gap"}, {"questions", questions}}})}};
    if (type == "reading")
      part["passage"] = {{"title", "Passage"}, {"paragraphs", Json::array({{{"text", "Tides turn."}}})}};
    parts.push_back(part);
    audio.push_back({{"part", p + 1}, {"url", "/demo/part" + std::to_string(p + 1) + ".m4a"}});
  }
  Json paper = {{"formatVersion", 1}, {"type", type}, {"title", type + " paper"}, {"durationSeconds", durationSeconds}};
  if (type == "listening") paper["audio"] = audio;
  paper["parts"] = parts;
  return paper;
}

// The whole package of a full mock: four Listening parts of ten questions,
// three Reading passages of 13, 13 and 14 (its own time 20 minutes, which a
// mock ignores), and a Writing paper of 30 minutes (which a mock ignores too).
inline Json mockPackage(const std::string& id = "mock-pack") {
  return package(id, {{"listening", {{"paper", mockPaper("listening", {10, 10, 10, 10}, 1920)}, {"key", gapKey(40)}}},
                      {"reading", {{"paper", mockPaper("reading", {13, 13, 14}, 1200)}, {"key", gapKey(40)}}},
                      {"writing", writingPaper(1800)}});
}

// The measured lengths of the four recordings, in seconds.
inline Json fourRecordings(double each = 300) { return Json::array({each, each, each, each}); }

}  // namespace tavrin::testing
