/*
 * Builds the JSON state of a Book PDF panel from the bottom up: questions go into groups, groups
 * into parts, and readyBookState joins the parts with page ranges, answers, audio and
 * confirmations. Each call returns a fresh value, so a test can alter its copy without affecting
 * another. The smaller builders also serve to make a replacement for a single piece.
 */
#pragma once

#include <string>

#include "core/common/json.hpp"

namespace tavrin::testing {

// A Book PDF panel's state, as the page sends it, in which everything is
// ready to save: a 12-page book with Listening on pages 1–2, Reading on
// 3–5, Writing on 6, Speaking on 7 and the answers on 8. Tests break one
// thing in it at a time.
inline Json bookRegion(int page, double x = 10, double y = 10, double width = 50, double height = 40) {
  return Json{{"page", page}, {"x", x}, {"y", y}, {"width", width}, {"height", height}, {"confirmed", true}};
}

// Both ends are included, and a `first` above `last` gives an empty array. The number is added to
// the prompt, so question 3 reads "Question 3" by default.
inline Json builderQuestions(int first, int last, const std::string& prompt = "Question") {
  Json questions = Json::array();
  for (int n = first; n <= last; ++n)
    questions.push_back(Json{{"n", n}, {"prompt", prompt + " " + std::to_string(n)}, {"options", ""}});
  return questions;
}

inline Json builderGroup(const std::string& type, int first, int last) {
  // The id comes from the first question number alone, so it is unique within one section but not
  // across them: Listening and Reading both have a "g-1".
  return Json{{"id", "g-" + std::to_string(first)},
              {"type", type},
              {"questionType", "form completion"},
              {"instructions", "Answer the questions."},
              {"intro", ""},
              {"prompt", ""},
              {"options", ""},
              {"pick", 2},
              {"questions", builderQuestions(first, last)},
              {"visual", nullptr}};
}

inline Json builderPart(const std::string& pages, Json groups, const std::string& passage = "") {
  return Json{{"sourcePages", pages},     {"passageTitle", ""},          {"passageText", passage},
              {"passageVisual", nullptr}, {"groups", std::move(groups)}, {"confirmed", true}};
}

inline Json readyBookState() {
  Json listening = Json::array();
  // Each Listening part holds ten questions, 1–10 up to 31–40; the first two parts come from page
  // 1 and the others from page 2, inside the "1-2" range below.
  const int firsts[] = {1, 11, 21, 31};
  for (int i = 0; i < 4; ++i)
    listening.push_back(builderPart(i < 2 ? "1" : "2", Json::array({builderGroup("gap", firsts[i], firsts[i] + 9)})));
  // The three passages hold 13, 13 and 14 questions, which makes 1–40 without a gap. A changed
  // bound must keep in step with the answers built below.
  Json reading = Json::array({builderPart("3", Json::array({builderGroup("tf-ng", 1, 13)}), "Bees dance."),
                              builderPart("4", Json::array({builderGroup("yn-ng", 14, 26)}), "Cities grow."),
                              builderPart("5", Json::array({builderGroup("gap", 27, 40)}), "Rivers bend.")});
  // builderPart sets no id, so the parts are numbered here, from 1.
  for (int i = 0; i < 4; ++i) listening[i]["id"] = "listening-" + std::to_string(i + 1);
  for (int i = 0; i < 3; ++i) reading[i]["id"] = "reading-" + std::to_string(i + 1);
  Json answers = Json::object();
  // One set of 40 answers serves both Listening and Reading, as each runs from 1 to 40.
  for (int n = 1; n <= 40; ++n) answers[std::to_string(n)] = "answer " + std::to_string(n);
  Json audio = Json::array();
  for (int part = 1; part <= 4; ++part)
    audio.push_back(Json{{"name", "part" + std::to_string(part) + ".mp3"}, {"size", 1000}, {"playable", true}});
  return Json{
      {"pageCount", 12},
      {"ranges", {{"listening", "1-2"}, {"reading", "3-5"}, {"writing", "6"}, {"speaking", "7"}, {"answers", "8"}}},
      {"rangesConfirmed", true},
      {"book", "Book 5"},
      {"testNumber", 1},
      {"module", "Academic"},
      {"packageId", "book-5-test-1"},
      {"createdAt", 1767225600000},
      {"listening", listening},
      {"reading", reading},
      {"writing",
       {{"task1", "Summarise the chart."},
        {"task2", "Discuss both views."},
        {"visual", bookRegion(6)},
        {"confirmed", true}}},
      {"speaking",
       {{"part1", "Where do you live?\n\n  Do you work?  "},
        {"cueCard", "Describe a trip."},
        {"part3", "Why travel?"},
        {"confirmed", true}}},
      {"answers", {{"listening", answers}, {"reading", answers}}},
      {"answersConfirmed", true},
      {"audio", audio},
      {"audioConfirmed", true},
      {"rightsConfirmed", true}};
}

}  // namespace tavrin::testing
