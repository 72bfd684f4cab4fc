/*
 * Builds papers and answer keys as JSON from fixed texts and loops, with no randomness, so each
 * run works on the same content. objectiveSection joins gap groups and, for Reading, generated
 * passages into one section together with its key, while fullReadingPaper and fullReadingKey are a
 * pair to be used together. In both cases question numbers run on across the parts, and the key
 * has an entry for each number.
 */
#pragma once

#include <string>

#include "core/common/json.hpp"

// Papers of the size a real test has, for the benchmarks that store tests
// or sit them: 40 questions in four parts, Reading with long passages.
namespace tavrin::bench {

// Strides through the 21 words by three: seed 0 takes words 0, 3, 6 and so on up to 18 and then 0
// again, so a sentence repeats after seven words. The seed only shifts the start by 0, 7 or 14,
// and it must not be negative, as the remainder is used as an index.
inline std::string sentence(int seed) {
  static const char* const kWords[] = {"the",    "river",   "survey", "recorded", "a",      "steady", "decline",
                                       "in",     "salmon",  "after",  "dams",     "were",   "built",  "across",
                                       "upland", "valleys", "while",  "farmers",  "argued", "that",   "water"};
  std::string text;
  for (int i = 0; i < 18; ++i) {
    if (i) text += ' ';
    text += kWords[(seed * 7 + i * 3) % 21];
  }
  return text + ".";
}

// A gap group of questions first..first+count-1 whose body holds every gap.
inline Json gapGroup(int first, int count) {
  Json lines = Json::array();
  Json questions = Json::array();
  for (int n = first; n < first + count; ++n) {
    lines.push_back("Item " + std::to_string(n) + ": the visitor asks about {{" + std::to_string(n) + "}} today");
    questions.push_back({{"n", n}});
  }
  return {{"instructions", "Questions " + std::to_string(first) + "-" + std::to_string(first + count - 1)},
          {"questionType", "note-completion"},
          {"body", {{"kind", "text"}, {"lines", lines}}},
          {"type", "gap"},
          {"limit", "ONE WORD AND/OR A NUMBER"},
          {"questions", questions}};
}

inline Json objectiveSection(const std::string& type, int parts, int perPart) {
  Json paperParts = Json::array();
  Json audio = Json::array();
  Json answers = Json::object();
  for (int p = 0; p < parts; ++p) {
    // Numbering runs on across the parts: with ten per part, p = 2 gives first = 21 and questions
    // 21 to 30, the same range the answers loop below fills.
    int first = p * perPart + 1;
    Json part = {{"part", p + 1}, {"heading", "Part " + std::to_string(p + 1)}};
    if (type == "reading") {
      Json paragraphs = Json::array();
      for (int i = 0; i < 7; ++i) {
        std::string text;
        // With i and s at most 6, the offset within a part reaches 48, below the 50 between parts,
        // so no seed is used twice.
        for (int s = 0; s < 7; ++s) text += sentence(p * 50 + i * 7 + s) + " ";
        paragraphs.push_back({{"label", std::string(1, static_cast<char>('A' + i))}, {"text", text}});
      }
      part["passage"] = {{"title", "Passage " + std::to_string(p + 1)}, {"paragraphs", paragraphs}};
    } else {
      audio.push_back({{"part", p + 1}, {"url", "asset:audio-" + std::to_string(p + 1)}});
    }
    part["groups"] = Json::array({gapGroup(first, perPart)});
    paperParts.push_back(part);
    for (int n = first; n < first + perPart; ++n) answers[std::to_string(n)] = Json::array({"word", "words"});
  }
  Json paper = {{"formatVersion", 1}, {"type", type}, {"title", type}, {"durationSeconds", 3600}};
  if (!audio.empty()) paper["audio"] = audio;
  paper["parts"] = paperParts;
  return {{"paper", paper}, {"key", {{"formatVersion", 1}, {"answers", answers}}}};
}

// Three passages of about 900 words and 40 gap questions: the size of a real
// Reading paper, which every journal write and every answer carries.
inline Json fullReadingPaper() {
  std::string sentence =
      "The migration of birds across the continent depends on winds, food and the length of the day. ";
  Json parts = Json::array();
  int n = 1;
  for (int part = 1; part <= 3; ++part) {
    Json paragraphs = Json::array();
    for (int p = 0; p < 6; ++p) {
      std::string text;
      for (int s = 0; s < 8; ++s) text += sentence;
      paragraphs.push_back({{"label", std::string(1, static_cast<char>('A' + p))}, {"text", text}});
    }
    Json questions = Json::array();
    // n is not reset between parts: 13, 13 and 14 questions give 1-13, 14-26 and 27-40, the
    // numbers that fullReadingKey answers.
    for (int q = 0; q < (part == 3 ? 14 : 13); ++q, ++n)
      questions.push_back({{"n", n}, {"prompt", "Birds follow the ___"}});
    parts.push_back({{"part", part},
                     {"passage", {{"title", "Passage " + std::to_string(part)}, {"paragraphs", paragraphs}}},
                     {"groups", {{{"type", "gap"}, {"limit", "ONE WORD ONLY"}, {"questions", questions}}}}});
  }
  return {{"formatVersion", 1},
          {"type", "reading"},
          {"title", "Bench Reading"},
          {"durationSeconds", 3600},
          {"parts", parts}};
}

inline Json fullReadingKey() {
  Json answers = Json::object();
  for (int n = 1; n <= 40; ++n) answers[std::to_string(n)] = "winds";
  return {{"formatVersion", 1}, {"answers", answers}};
}

}  // namespace tavrin::bench
