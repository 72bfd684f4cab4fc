/*
 * Checks the JSON view that speakingView derives from a stored session. A base practice session on
 * a fixed paper is patched case by case, and only the fields a case names are compared, so a case
 * says nothing about the rest. Separate tests cover the time limit per question, and input that is
 * damaged or no speaking session. Each case builds its own session and the function gets nothing
 * else, so the cases do not depend on their order.
 */
#include "core/productive/speaking_view.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavrin::productive {
namespace {

// Four Part 1 questions (75 s each) and thirteen Part 3 ones (300000 ÷ 13 ms).
Json paper() {
  Json part3 = Json::array();
  // The texts differ so that the question in the view tells which index was read.
  for (int i = 0; i < 13; ++i) part3.push_back("Why " + std::to_string(i) + "?");
  // Part 1 has the same question at 0 and 3: the cases on shared recordings and on a repeated mock
  // question depend on it.
  return {{"title", "Speaking"},
          {"part1", {"Where do you live?", "Do you work?", "Do you cook?", "Where do you live?"}},
          {"cueCard", "Describe a place."},
          {"part3", part3}};
}

Json session() {
  return {{"id", "s"},        {"kind", "speaking"}, {"mode", "practice"}, {"paper", paper()},
          {"stage", "part1"}, {"questionIndex", 0}, {"notes", ""},        {"recordings", Json::array()},
          {"startedAt", 0},   {"lastSeen", 0},      {"endsAt", 300000},   {"finished", false},
          {"untimed", false}};
}

// One stored recording. A complete answer has no "interrupted" key at all, and the cases compare
// whole entries, so the view must pass them on unchanged.
Json entry(const std::string& id, int part, const std::string& question, bool interrupted = false) {
  Json made = {{"id", id},          {"question", question}, {"part", part}, {"asset", "recording:" + id},
               {"startedAt", 1000}, {"duration", 2.5}};
  if (interrupted) made["interrupted"] = true;
  return made;
}

TEST(SpeakingView, DerivesWhatTheScreenShowsFromTheSession) {
  const Json home = entry("a", 1, "Where do you live?");
  // Same text as home but another part: matching by text alone would list it under Part 1.
  const Json homeInPart3 = entry("b", 3, "Where do you live?");
  const Json work = entry("c", 1, "Do you work?");
  const Json homeAgain = entry("d", 1, "Where do you live?");
  const Json cut = entry("e", 1, "Where do you live?", true);
  const Json card = entry("f", 2, "Describe a place.");
  // About 23076.92 ms, compared without a tolerance, so the view must arrive at the very same
  // double.
  const double thirteenth = 300000.0 / 13;

  struct Case {
    const char* name;
    Json patch;     // laid over session()
    Json expected;  // the fields of the view it must give
  };
  // questionId is part and index, so index 9 of four gives "1:9" with an empty question. mayRecord
  // turns false only in mock mode, once the question has an entry or a recording has begun.
  // recordsOnShow is stricter: it is also false in preparation, when done or finished, and after
  // an interrupted answer. Preparation therefore expects mayRecord true beside recordsOnShow
  // false.
  const Case cases[] = {
      {"first Part 1 question",
       Json::object(),
       {{"part", 1},
        {"question", "Where do you live?"},
        {"questionId", "1:0"},
        {"questionsInPart", 4},
        {"questionLimitMs", 75000},
        {"recordings", Json::array()},
        {"mayRecord", true},
        {"recordsOnShow", true}}},
      {"later Part 1 question",
       {{"questionIndex", 2}},
       {{"part", 1}, {"question", "Do you cook?"}, {"questionId", "1:2"}}},
      {"index past the list",
       {{"questionIndex", 9}},
       {{"part", 1}, {"question", ""}, {"questionId", "1:9"}, {"recordings", Json::array()}}},
      {"preparation shows the card and records nothing",
       {{"stage", "prep"}},
       {{"part", 2},
        {"question", "Describe a place."},
        {"questionId", "2:0"},
        {"questionsInPart", 13},
        {"questionLimitMs", thirteenth},
        {"mayRecord", true},
        {"recordsOnShow", false}}},
      {"Part 2 records the card",
       {{"stage", "part2"}, {"recordings", {card, home}}},
       {{"part", 2}, {"question", "Describe a place."}, {"recordings", {card}}, {"recordsOnShow", true}}},
      {"last Part 3 question",
       {{"stage", "part3"}, {"questionIndex", 12}},
       {{"part", 3}, {"question", "Why 12?"}, {"questionId", "3:12"}, {"questionsInPart", 13}}},
      {"done records nothing",
       {{"stage", "done"}},
       {{"part", 2}, {"question", "Describe a place."}, {"recordsOnShow", false}}},
      {"recordings match text and part, in session order",
       {{"recordings", {home, homeInPart3, work, homeAgain}}},
       {{"recordings", {home, homeAgain}}, {"mayRecord", true}, {"recordsOnShow", true}}},
      {"same text in another position shares the list",
       {{"questionIndex", 3}, {"recordings", {home}}},
       {{"question", "Where do you live?"}, {"questionId", "1:3"}, {"recordings", {home}}}},
      {"interrupted answer is not recorded over automatically",
       {{"recordings", {cut}}},
       {{"recordings", {cut}}, {"mayRecord", true}, {"recordsOnShow", false}}},
      {"practice records beside a recording in progress",
       {{"recordings", {home}}, {"recordingStartedAt", 5}, {"recordingId", "a"}},
       {{"mayRecord", true}, {"recordsOnShow", true}}},
      {"mock question not yet answered",
       {{"mode", "mock"}, {"recordings", {work}}},
       {{"recordings", Json::array()}, {"mayRecord", true}, {"recordsOnShow", true}}},
      {"mock question already answered",
       {{"mode", "mock"}, {"recordings", {home}}},
       {{"mayRecord", false}, {"recordsOnShow", false}}},
      {"mock with a recording begun",
       {{"mode", "mock"}, {"recordingStartedAt", 5}},
       {{"mayRecord", false}, {"recordsOnShow", false}}},
      {"mock, repeated question counts as answered",
       {{"mode", "mock"}, {"questionIndex", 3}, {"recordings", {home}}},
       {{"mayRecord", false}, {"recordsOnShow", false}}},
      {"finished session keeps its view",
       {{"finished", true}, {"recordings", {home}}},
       {{"question", "Where do you live?"}, {"recordings", {home}}, {"mayRecord", true}, {"recordsOnShow", false}}},
  };
  for (const Case& c : cases) {
    Json given = session();
    // A patch replaces whole top-level values; a patched recordings list is not merged with the
    // base one.
    for (const auto& [key, value] : c.patch.items()) given[key] = value;
    Json view = speakingView(given);
    // A null view would turn into an object at the first view[key], so its type is settled first.
    ASSERT_TRUE(view.is_object()) << c.name;
    // The view is not const: a missing key then reads as null and fails the comparison, whereas on
    // a const Json the lookup would be undefined.
    for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(view[key], value) << c.name << ": " << key;
  }
}

// The limit is 300000 divided by the count: 300 questions give exactly 1000, 301 would give about
// 996.7 and are raised to 1000. An empty part has no limit, so null.
TEST(SpeakingView, TheQuestionLimitIsAShareOfFiveMinutesAndAtLeastOneSecond) {
  struct Case {
    int questions;
    Json limit;
  };
  const Case cases[] = {{1, 300000}, {4, 75000}, {13, 300000.0 / 13}, {300, 1000}, {301, 1000}, {0, nullptr}};
  for (const Case& c : cases) {
    Json given = session();
    given["paper"]["part1"] = Json::array();
    for (int i = 0; i < c.questions; ++i) given["paper"]["part1"].push_back("Q" + std::to_string(i));
    Json view = speakingView(given);
    EXPECT_EQ(view["questionsInPart"], c.questions);
    EXPECT_EQ(view["questionLimitMs"], c.limit) << c.questions;
  }
}

TEST(SpeakingView, OnlyASpeakingSessionHasOne) {
  Json writing = session();
  writing["kind"] = "writing";
  for (const Json& given : {writing, Json(nullptr), Json("speaking"), Json{{"kind", 3}}})
    EXPECT_EQ(speakingView(given), nullptr) << given;
  // A damaged session still gives a view rather than an exception.
  Json damaged = {{"kind", "speaking"}, {"paper", 5}, {"questionIndex", "x"}, {"recordings", {1, {{"part", "1"}}}}};
  // With no stage the view falls back to Part 2, and the index "x" counts as 0, hence "2:0". The
  // paper is a number, so the question is empty; neither the bare 1 nor the entry whose part is a
  // string is listed.
  Json view = speakingView(damaged);
  EXPECT_EQ(view["question"], "");
  EXPECT_EQ(view["questionId"], "2:0");
  EXPECT_EQ(view["recordings"], Json::array());
}

}  // namespace
}  // namespace tavrin::productive
