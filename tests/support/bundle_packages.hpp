#pragma once

#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "tests/support/library_packages.hpp"

namespace tavrin::testing {

// A Listening paper of one part per recording, each part one gap question,
// playing `recordings` in order.
inline Json listeningPaper(const std::vector<std::string>& recordings) {
  Json parts = Json::array();
  Json audio = Json::array();
  for (std::size_t i = 0; i < recordings.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    parts.push_back(
        {{"part", n},
         {"groups", Json::array({{{"type", "gap"}, {"questions", Json::array({{{"n", n}, {"prompt", "Name"}}})}}})}});
    audio.push_back({{"part", n}, {"url", recordings[i]}});
  }
  return {{"formatVersion", 1},      {"type", "listening"}, {"title", "Listening"},
          {"durationSeconds", 1800}, {"audio", audio},      {"parts", parts}};
}

inline Json objectiveSection(const Json& paper, int questions) {
  return {{"paper", paper}, {"key", gapKey(questions)}};
}

// Writing whose first task shows `chart`.
inline Json writingWithChart(const std::string& chart) {
  Json writing = writingPaper();
  writing["tasks"][0]["image"] = chart;
  return writing;
}

}  // namespace tavrin::testing
