#pragma once

#include "core/common/json.hpp"

namespace tavrin::testing {

// A short Reading paper of two parts: a gap group (1–2) and an "mcq-multi"
// group (3–4) in part 1, a TRUE/FALSE/NOT GIVEN group (5–6) in part 2.
inline Json readingPaper() {
  return Json::parse(R"({"formatVersion": 1, "type": "reading", "title": "Short Reading", "durationSeconds": 1200,
    "parts": [
      {"part": 1, "passage": {"title": "Bees", "paragraphs": [{"text": "Bees dance to tell the way."}]},
       "groups": [
         {"type": "gap", "questions": [{"n": 1, "prompt": "Bees ___"}, {"n": 2, "prompt": "to tell the ___"}]},
         {"type": "mcq-multi", "prompt": "Which TWO?", "options": ["dance", "sing", "way"], "pick": 2, "range": [3, 4]}]},
      {"part": 2, "passage": {"title": "Ants", "paragraphs": [{"text": "Ants farm fungus."}]},
       "groups": [{"type": "tf-ng", "questions": [{"n": 5, "prompt": "Ants farm."}, {"n": 6, "prompt": "Ants sing."}]}]}]})");
}

inline Json readingKey() {
  return Json::parse(R"({"formatVersion": 1, "answers": {"1": "dance", "2": "way", "3": "A", "4": "C",
    "5": "TRUE", "6": "NOT GIVEN"}})");
}

// A Listening paper whose first recording belongs to part 2, to tell the
// first recording's part from the first part's number.
inline Json listeningPaper(bool withAudio = true) {
  Json paper =
      Json::parse(R"({"formatVersion": 1, "type": "listening", "title": "Short Listening", "durationSeconds": 600,
    "audio": [{"part": 2, "url": "/demo/part2.m4a", "duration": 30}, {"part": 1, "url": "/demo/part1.m4a", "duration": 40}],
    "parts": [
      {"part": 1, "groups": [{"type": "mcq-multi", "prompt": "Which TWO?", "options": ["a", "b", "c"], "pick": 2, "range": [7, 8]}]},
      {"part": 2, "groups": [{"type": "gap", "questions": [{"n": 9}]}]}]})");
  if (!withAudio) paper.erase("audio");
  return paper;
}

inline Json listeningKey() {
  return Json::parse(R"({"formatVersion": 1, "answers": {"7": "A", "8": "B", "9": "Monday"}})");
}

}  // namespace tavrin::testing
