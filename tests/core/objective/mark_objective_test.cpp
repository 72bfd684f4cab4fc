/*
 * Marks small papers against keys and stored responses, and checks the resulting report row by
 * row. Raw JSON goes through the paper and key validators, then markObjective pairs each question
 * with its key entry and its response and adds up the part tallies, the raw score and the band.
 * Questions with their own response come first, then multiple-choice groups whose ticked letters
 * are stored once, under the group's first number, and shared out among its rows. The last tests
 * cover the band and a group with no questions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/content/key_schema.hpp"
#include "core/content/paper_schema.hpp"
#include "core/objective/band.hpp"
#include "core/objective/mark_objective.hpp"

namespace tavrin::objective {
namespace {

// Marking reads validated documents, so every fixture goes through the
// schemas first; a fixture mistake shows up here rather than as a wrong mark.
Json validPaper(const Json& raw) {
  content::ValidationResult result = content::validatePaper(raw);
  // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failure the
  // test therefore goes on with whatever value the validator left.
  EXPECT_TRUE(result.ok) << raw.dump();
  return result.value;
}

Json validKey(const Json& raw) {
  content::ValidationResult result = content::validateKey(raw);
  EXPECT_TRUE(result.ok) << raw.dump();
  return result.value;
}

Json paperOfParts(const char* type, Json parts) {
  return validPaper({{"formatVersion", 1}, {"type", type}, {"title", "T"}, {"durationSeconds", 600}, {"parts", std::move(parts)}});
}

// The range sets how many rows the group gives and pick how many ticked letters count. 11 to 12
// with a pick of 2 gives two rows of one mark each, 5 to 5 with a pick of 2 gives a single row for
// the whole set, and 12 to 11 gives none.
Json multiGroup(int first, int last, int pick) {
  return {{"type", "mcq-multi"}, {"prompt", "Which TWO?"}, {"options", {"a", "b", "c", "d", "e"}}, {"pick", pick}, {"range", {first, last}}};
}

TEST(MarkObjective, ReportRowsSortedByNumberWithPartTallies) {
  // Part 2 comes first in the paper and both parts declare question 3: rows
  // follow the numbers, equal numbers keep paper order, parts follow their numbers.
  Json paper = paperOfParts("reading", Json::parse(R"([
    {"part": 2, "passage": {"title": "", "paragraphs": [{"text": "x"}]}, "groups": [
      {"type": "gap", "questions": [{"n": 3, "prompt": "Colour"}, {"n": 1, "prompt": "Day"}]}]},
    {"part": 1, "passage": {"title": "", "paragraphs": [{"text": "y"}]}, "groups": [
      {"type": "mcq", "questions": [{"n": 2, "prompt": "Pick", "options": ["p", "q"]}]},
      {"type": "tf-ng", "questions": [{"n": 4, "prompt": "Claim"}]},
      {"type": "matching", "options": [{"key": "A", "text": "a"}, {"key": "B", "text": "b"}],
       "questions": [{"n": 3, "prompt": "Match"}]}]}
  ])"));
  Json key = validKey(Json::parse(R"({"formatVersion": 1, "answers": {
    "1": "Monday", "2": "B", "3": ["colour / color", "hue"]}})"));
  // Question 4 has neither a response nor a key entry, and 7 is a number the paper doesn't have.
  Json responses = Json::parse(R"({"1": "monday", "2": "B", "3": "  ", "7": "ignored"})");

  Json report = toJson(markObjective(paper, key, responses));

  // Comparing the whole dump pins field names and field order as well as values. Both questions
  // numbered 3 count, so the total is 5, and 2 of 5 scales to 16 of 40, which is band 5 for
  // Reading. Two spaces count as wrong but not blank; only the missing answer to 4 is blank, and
  // its missing key entry shows as a dash.
  const char* expected = R"({"raw":2,"total":5,"band":5,"questions":[)"
      R"({"n":1,"part":2,"groupType":"gap","given":"monday","expected":"Monday","correct":true,"lenient":true,"blank":false},)"
      R"({"n":2,"part":1,"groupType":"mcq","given":"B","expected":"B","correct":true,"lenient":false,"blank":false},)"
      R"({"n":3,"part":2,"groupType":"gap","given":"  ","expected":"colour / color / hue","correct":false,"lenient":false,"blank":false},)"
      R"({"n":3,"part":1,"groupType":"matching","given":"  ","expected":"colour / color / hue","correct":false,"lenient":false,"blank":false},)"
      R"({"n":4,"part":1,"groupType":"tf-ng","given":"","expected":"—","correct":false,"lenient":false,"blank":true}],)"
      R"("parts":[{"part":1,"correct":1,"total":3},{"part":2,"correct":1,"total":2}]})";
  EXPECT_EQ(report.dump(), expected);
}

TEST(MarkObjective, GivenTextsAndTheKeysNormalisation) {
  Json paper = paperOfParts("listening", Json::parse(R"([{"part": 1, "groups": [
    {"type": "gap", "questions": [{"n": 1, "prompt": "a"}, {"n": 2, "prompt": "b"}, {"n": 3, "prompt": "c"},
                                  {"n": 4, "prompt": "d"}, {"n": 5, "prompt": "e"}]}]}])"));
  // "and/or" has no space at its slash and stays one answer, so "and" is wrong; "grey / gray" is
  // two answers, and "gray" matches one exactly.
  Json answers = Json::parse(R"({"1": "New York", "2": "and/or", "3": "grey / gray", "4": "Monday", "5": "B"})");
  Json responses = Json::parse(R"({"1": " new   YORK\t", "2": "and", "3": "gray", "4": ["Mon", "day"], "5": null})");

  struct Case {
    Json normalization;
    std::vector<bool> correct;
    std::vector<bool> lenient;
  };
  // " new   YORK" differs from the key in both case and spacing, so switching off either step
  // alone loses question 1. Question 3 matches exactly and holds in each case.
  const Case cases[] = {
      {nullptr, {true, false, true, false, false}, {true, false, false, false, false}},
      {{{"caseInsensitive", false}}, {false, false, true, false, false}, {false, false, false, false, false}},
      {{{"trimWhitespace", false}}, {false, false, true, false, false}, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    Json rawKey = {{"formatVersion", 1}, {"answers", answers}};
    // A null case leaves the field out of the key altogether, which tests the defaults.
    if (!c.normalization.is_null()) rawKey["normalization"] = c.normalization;
    ExamReport report = markObjective(paper, validKey(rawKey), responses);
    SCOPED_TRACE(rawKey.dump());
    // ASSERT, because the loop below indexes the rows and must not run on a shorter list.
    ASSERT_EQ(report.questions.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(report.questions[i].correct, c.correct[i]) << "question " << i + 1;
      EXPECT_EQ(report.questions[i].lenient, c.lenient[i]) << "question " << i + 1;
    }
    // A list answer reads joined; a null answer is nothing given.
    EXPECT_EQ(report.questions[3].given, "Mon, day");
    EXPECT_EQ(report.questions[4].given, "");
    EXPECT_TRUE(report.questions[4].blank);
  }
}

// The two vectors follow the rows, 11 and then 12. Blank is a single value because both rows share
// one stored answer: it is false as soon as a letter was ticked, even for a row that shows none.
struct MultiCase {
  const char* name;
  Json responses;
  std::vector<bool> correct;
  std::vector<std::string> given;
  bool blank;
};

TEST(MarkObjective, McqMultiMatchesLettersToQuestionsAtMostOnceEach) {
  // Right letters go to the question they answer, whatever the ticking order: C, B still gives "b"
  // for 11 and "c" for 12. Wrong letters then fill the rows left over, so D, C puts "d" on 11. The
  // list is cut to the pick before matching, which is why D, E, B, C earns nothing. "B" and "b"
  // normalise to the same letter, and the repeat leaves its row empty.
  const MultiCase cases[] = {
      {"both, ticked in key order", {{"11", {"B", "C"}}}, {true, true}, {"b", "c"}, false},
      {"both, ticked in reverse", {{"11", {"C", "B"}}}, {true, true}, {"b", "c"}, false},
      {"one right, one wrong", {{"11", {"B", "D"}}}, {true, false}, {"b", "d"}, false},
      {"one right, wrong one first", {{"11", {"D", "C"}}}, {false, true}, {"d", "c"}, false},
      {"both wrong", {{"11", {"D", "E"}}}, {false, false}, {"d", "e"}, false},
      {"nothing ticked", Json::object(), {false, false}, {"", ""}, true},
      {"an empty list", {{"11", Json::array()}}, {false, false}, {"", ""}, true},
      {"an empty text", {{"11", ""}}, {false, false}, {"", ""}, true},
      {"a single text", {{"11", "C"}}, {false, true}, {"", "c"}, false},
      {"one letter twice earns one mark", {{"11", {"B", "b"}}}, {true, false}, {"b", ""}, false},
      {"letters beyond the pick are not marked", {{"11", {"D", "E", "B", "C"}}}, {false, false}, {"d", "e"}, false},
      {"a stored extra letter after two right ones", {{"11", {"C", "B", "D"}}}, {true, true}, {"b", "c"}, false},
      {"answers under the other number are ignored", {{"12", {"B", "C"}}}, {false, false}, {"", ""}, true},
  };
  Json paper = paperOfParts("listening", {{{"part", 3}, {"groups", {multiGroup(11, 12, 2)}}}});
  Json key = validKey({{"formatVersion", 1}, {"answers", {{"11", "B"}, {"12", "C"}}}});
  for (const MultiCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExamReport report = markObjective(paper, key, c.responses);
    ASSERT_EQ(report.questions.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      const QuestionResult& row = report.questions[i];
      EXPECT_EQ(row.n, 11 + static_cast<std::int64_t>(i));
      EXPECT_EQ(row.part, 3);
      EXPECT_EQ(row.groupType, "mcq-multi");
      EXPECT_EQ(row.correct, c.correct[i]) << "question " << row.n;
      EXPECT_EQ(row.given, c.given[i]) << "question " << row.n;
      EXPECT_EQ(row.blank, c.blank) << "question " << row.n;
      // Letters are matched in normalised form, yet a right one is not reported as lenient,
      // although "b" stands beside an expected "B".
      EXPECT_FALSE(row.lenient);
    }
    EXPECT_EQ(report.questions[0].expected, "B");
    EXPECT_EQ(report.questions[1].expected, "C");
  }
}

TEST(MarkObjective, McqMultiMovesAnEarlierQuestionToFreeALetter) {
  // Question 11 accepts B or C, 12 only B: taking B for 11 first would cost
  // 12 its mark, so the search moves 11 over to C.
  Json paper = paperOfParts("reading", {{{"part", 1}, {"passage", {{"title", ""}, {"paragraphs", {{{"text", "p"}}}}}},
                                         {"groups", {multiGroup(11, 13, 3)}}}});
  Json key = validKey({{"formatVersion", 1}, {"answers", {{"11", "B / C"}, {"12", "B"}, {"13", "A"}}}});
  // D fits no question, so it fills the row left over, 13, as a wrong answer. The mark for 12
  // depends on the move: B taken for 11 and kept there would give a raw score of 1.
  ExamReport report = markObjective(paper, key, {{"11", {"B", "C", "D"}}});
  ASSERT_EQ(report.questions.size(), 3u);
  EXPECT_EQ(report.questions[0].given, "c");
  EXPECT_EQ(report.questions[1].given, "b");
  EXPECT_EQ(report.questions[2].given, "d");
  EXPECT_EQ(report.raw, 2);
  EXPECT_EQ(report.questions[0].expected, "B / C");
}

TEST(MarkObjective, McqMultiKeepsTheCaseOfLettersWhenTheKeyDoes) {
  Json paper = paperOfParts("listening", {{{"part", 1}, {"groups", {multiGroup(11, 12, 2)}}}});
  Json key = validKey({{"formatVersion", 1}, {"normalization", {{"caseInsensitive", false}}}, {"answers", {{"11", "B"}, {"12", "C"}}}});
  // Only case folding is off: " C " is still trimmed and earns its mark, while "b" no longer
  // equals "B" and is shown as the wrong letter on 11.
  ExamReport report = markObjective(paper, key, {{"11", {"b", " C "}}});
  EXPECT_FALSE(report.questions[0].correct);
  EXPECT_EQ(report.questions[0].given, "b");
  EXPECT_TRUE(report.questions[1].correct);
  EXPECT_EQ(report.questions[1].given, "C");
}

// With one number for two picks there is one mark for the whole set, and no part of it for one
// right letter. Here "A / C" in the key names both members of the set, just as the list does, not
// two alternatives. Order and case don't matter, but A ticked twice is still only one letter.
TEST(MarkObjective, McqMultiOfOneNumberWantsExactlyThePickedSet) {
  struct Case {
    Json answer;
    Json choices;
    bool correct;
    const char* given;
  };
  const Case cases[] = {
      {{"A", "C"}, {"A", "C"}, true, "A, C"},
      {{"A", "C"}, {"c", "a"}, true, "c, a"},
      {"A / C", {"C", "A"}, true, "C, A"},
      {{"A", "C"}, {"A"}, false, "A"},
      {{"A", "C"}, {"A", "A"}, false, "A, A"},
      {{"A", "C"}, {"A", "D"}, false, "A, D"},
      // Only the first two stored letters count, but review shows them all.
      {{"A", "C"}, {"A", "C", "D"}, true, "A, C, D"},
      // A key naming three letters for a pick of two can never be met.
      {{"A", "C", "D"}, {"A", "C"}, false, "A, C"},
      {{"A", "C"}, Json::array(), false, ""},
  };
  Json paper = paperOfParts("listening", {{{"part", 1}, {"groups", {multiGroup(5, 5, 2)}}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.dump() + " " + c.choices.dump());
    Json key = validKey({{"formatVersion", 1}, {"answers", {{"5", c.answer}}}});
    ExamReport report = markObjective(paper, key, {{"5", c.choices}});
    ASSERT_EQ(report.questions.size(), 1u);
    EXPECT_EQ(report.questions[0].correct, c.correct);
    // This row shows the stored letters as they were ticked, in their own order and case, unlike
    // the rows of a range, which show the normalised letter.
    EXPECT_EQ(report.questions[0].given, c.given);
    EXPECT_EQ(report.questions[0].blank, c.choices.empty());
    EXPECT_FALSE(report.questions[0].lenient);
  }
}

TEST(MarkObjective, BandFollowsThePaperTypeAndScaling) {
  // Twelve gap questions with nine right scale to 30: 7.0 in both sections.
  Json questions = Json::array();
  Json answers = Json::object();
  Json responses = Json::object();
  for (int n = 1; n <= 12; ++n) {
    questions.push_back({{"n", n}, {"prompt", "q"}});
    answers[std::to_string(n)] = "x";
    // Questions 10 to 12 get no response but still count towards the total.
    if (n <= 9) responses[std::to_string(n)] = "x";
  }
  Json group = {{"type", "gap"}, {"questions", questions}};
  Json passage = {{"title", ""}, {"paragraphs", {{{"text", "p"}}}}};
  Json key = validKey({{"formatVersion", 1}, {"answers", answers}});
  for (const char* type : {"listening", "reading"}) {
    // The same document carries a passage and audio and must validate as either type, so the type
    // is all that differs between the two rounds.
    Json part = {{"part", 1}, {"passage", passage}, {"groups", {group}}};
    Json raw = {{"formatVersion", 1}, {"type", type}, {"title", "T"}, {"durationSeconds", 600},
                {"audio", {{{"part", 1}, {"url", "a.mp3"}}}}, {"parts", {part}}};
    ExamReport report = markObjective(validPaper(raw), key, responses);
    EXPECT_EQ(report.raw, 9) << type;
    EXPECT_EQ(report.total, 12) << type;
    EXPECT_EQ(report.band, 7) << type;
    EXPECT_FALSE(isFullLength(report.total));
  }
}

// The schema accepts a range that runs backwards, so marking has to cope with it. The response
// stored under 12 is ignored, part 1 gets no tally because it has no rows, and a total of 0 must
// give band 0, not a division by zero.
TEST(MarkObjective, BackwardsRangeGivesNoRows) {
  Json paper = paperOfParts("listening", {{{"part", 1}, {"groups", {multiGroup(12, 11, 2)}}}});
  ExamReport report = markObjective(paper, validKey({{"formatVersion", 1}, {"answers", Json::object()}}), {{"12", {"A"}}});
  EXPECT_TRUE(report.questions.empty());
  EXPECT_TRUE(report.parts.empty());
  EXPECT_EQ(report.total, 0);
  EXPECT_EQ(report.band, 0);
}

}  // namespace
}  // namespace tavrin::objective
