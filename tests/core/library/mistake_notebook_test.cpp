// The mistake notebook and the error rates by question type, on history
// items as the load leaves them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/library/mistake_notebook.hpp"

namespace tavrin::testing {
namespace {

using library::HistoryItem;
using library::MarkedQuestion;

// One marked question in the short form the tables below use, filled by position. The expected
// answer defaults to "TRUE", so {5, "tfng", false, "FALSE"} is a complete row. There is no field
// for a blank answer because attempt() derives it.
struct Row {
  std::int64_t n;
  const char* type;
  bool correct;
  const char* given;
  const char* expected = "TRUE";
};

// Builds one objective history entry. Book and test come last with defaults because the library
// id, not the book's name, tells tests apart; only the case about renamed books sets them.
HistoryItem attempt(const std::string& id, double date, const std::string& libraryId, const std::string& section,
                    std::vector<Row> rows, const std::string& book = "Book A", std::int64_t test = 1) {
  HistoryItem item;
  // The aggregate hands this id back as "entryId", which is how a case proves which attempt
  // supplied the answer shown.
  item.id = id;
  item.date = date;
  item.section = section;
  item.info = {book, test, libraryId};
  item.objective = true;
  // The last member marks a blank answer and is computed from the given text, so a row cannot
  // claim one thing and hold another: {2, "gap", false, "", "x"} becomes a wrong answer left
  // blank.
  for (const Row& row : rows)
    item.questions.push_back(
        MarkedQuestion{row.n, row.type, row.correct, row.given, row.expected, std::string(row.given).empty()});
  return item;
}

// The result points into the caller's vector, so that vector must outlive it and must not grow or
// shrink meanwhile. The loop binds by reference for the same reason: a copy would leave pointers
// to a dead local.
std::vector<const HistoryItem*> pointers(const std::vector<HistoryItem>& items) {
  std::vector<const HistoryItem*> out;
  for (const HistoryItem& item : items) out.push_back(&item);
  return out;
}

// "book test section n wrong/attempts given→expected @entry" per item.
std::vector<std::string> summary(const Json& items) {
  std::vector<std::string> out;
  for (const Json& item : items) {
    // Each get<> throws when a value has another JSON type, so building the line also checks the
    // item's shape. A blank answer leaves nothing before the arrow, as in "1/1 →Monday".
    out.push_back(item["book"].get<std::string>() + " " + std::to_string(item["test"].get<int>()) + " " +
                  item["section"].get<std::string>() + " " + std::to_string(item["n"].get<int>()) + " " +
                  item["type"].get<std::string>() + " " + std::to_string(item["wrong"].get<int>()) + "/" +
                  std::to_string(item["attempts"].get<int>()) + " " + item["given"].get<std::string>() + "→" +
                  item["expected"].get<std::string>() + " @" + item["entryId"].get<std::string>());
  }
  return out;
}

// Attempts fall into one item when library id, section and question number agree. Book, test
// number and type are not part of that key: the last case joins "Renamed" 7 and "Book A" 1 under
// t1 into a single item with 1 wrong of 2.
TEST(MistakeNotebook, CountsEachQuestionOfEachTestAndSectionAcrossAttempts) {
  // As the history lists them: newest first.
  struct Case {
    const char* name;
    // Listed newest first, yet counted from the oldest date on, so a later wrong answer replaces
    // an earlier one. With equal dates the entry listed second counts as the later, hence "late"
    // from listed-second.
    std::vector<HistoryItem> entries;
    std::vector<std::string> expected;
  } cases[] = {
      {"wrong then right: one item, 1 of 2, with the first attempt's answer",
       {attempt("second", 200, "t1", "reading", {{5, "tfng", true, "TRUE"}}),
        attempt("first", 100, "t1", "reading", {{5, "tfng", false, "FALSE"}})},
       {"Book A 1 reading 5 tfng 1/2 FALSE→TRUE @first"}},
      {"wrong twice: the latest wrong answer and its entry",
       {attempt("second", 200, "t1", "reading", {{5, "tfng", false, "NOT GIVEN", "TRUE"}}),
        attempt("first", 100, "t1", "reading", {{5, "tfng", false, "FALSE", "TRUE"}})},
       {"Book A 1 reading 5 tfng 2/2 NOT GIVEN→TRUE @second"}},
      {"the same number in Listening and Reading: two items",
       {attempt("l", 200, "t1", "listening", {{5, "gap", false, "", "Monday"}}),
        attempt("r", 100, "t1", "reading", {{5, "tfng", false, "FALSE"}})},
       {"Book A 1 reading 5 tfng 1/1 FALSE→TRUE @r", "Book A 1 listening 5 gap 1/1 →Monday @l"}},
      {"two library ids of one book and test: two items",
       {attempt("copy", 200, "t2", "reading", {{5, "tfng", false, "FALSE"}}),
        attempt("original", 100, "t1", "reading", {{5, "tfng", false, "FALSE"}})},
       {"Book A 1 reading 5 tfng 1/1 FALSE→TRUE @original", "Book A 1 reading 5 tfng 1/1 FALSE→TRUE @copy"}},
      {"only questions answered wrongly at least once",
       {attempt("a", 100, "t1", "reading", {{1, "gap", true, "x"}, {2, "gap", false, "y", "z"}})},
       {"Book A 1 reading 2 gap 1/1 y→z @a"}},
      {"most wrong first, ties in the order met (oldest attempt first)",
       {attempt("b", 200, "t1", "reading", {{3, "gap", false, "p", "q"}, {9, "gap", false, "p", "q"}}),
        attempt("a", 100, "t1", "reading", {{9, "gap", false, "p", "q"}, {4, "gap", false, "p", "q"}})},
       {"Book A 1 reading 9 gap 2/2 p→q @b", "Book A 1 reading 4 gap 1/1 p→q @a", "Book A 1 reading 3 gap 1/1 p→q @b"}},
      {"equal dates keep the listed order",
       {attempt("listed-first", 100, "t1", "reading", {{1, "gap", false, "early", "x"}}),
        attempt("listed-second", 100, "t1", "reading", {{1, "gap", false, "late", "x"}})},
       {"Book A 1 reading 1 gap 2/2 late→x @listed-second"}},
      {"book, test and type keep their first values",
       {attempt("new", 200, "t1", "reading", {{1, "renamed", false, "b", "x"}}, "Renamed", 7),
        attempt("old", 100, "t1", "reading", {{1, "gap", true, "x", "x"}}, "Book A", 1)},
       {"Book A 1 reading 1 gap 1/2 b→x @new"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing whole vectors checks the order of the items as well as their content.
    EXPECT_EQ(summary(library::aggregateMistakes(pointers(c.entries))), c.expected);
  }
}

// The notebook can hide the rows whose answer was left blank: the latest
// wrong attempt decides, as it gives the row's answer.
TEST(MistakeNotebook, EachItemSaysWhetherItsLatestWrongAnswerWasBlank) {
  // Read from the bottom up, question 1 goes "z", blank, right, and question 2 goes right, "y",
  // blank. Both end at 2 wrong of 3, so the tie leaves question 1 first, as the oldest attempt
  // lists it first.
  std::vector<HistoryItem> entries = {
      attempt("third", 300, "t1", "reading", {{1, "gap", true, "x", "x"}, {2, "gap", false, "", "x"}}),
      attempt("second", 200, "t1", "reading", {{1, "gap", false, "", "x"}, {2, "gap", false, "y", "x"}}),
      attempt("first", 100, "t1", "reading", {{1, "gap", false, "z", "x"}, {2, "gap", true, "x", "x"}}),
  };
  Json items = library::aggregateMistakes(pointers(entries));
  // Must stop the test on a mismatch, since the lines below index into the array.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]["n"], 1);
  EXPECT_EQ(items[0]["blank"], true);  // blank in the second attempt, right in the third
  EXPECT_EQ(items[1]["n"], 2);
  EXPECT_EQ(items[1]["blank"], true);
  EXPECT_EQ(items[1]["given"], "");
  // Drops the newest attempt, "third". Question 1 is now wrong 2 of 2 and question 2 wrong 1 of 2,
  // so question 2 is still at index 1. The pointers are taken anew because erasing moves the
  // remaining entries.
  entries.erase(entries.begin());
  EXPECT_EQ(library::aggregateMistakes(pointers(entries))[1]["blank"], false);  // "y" in the second
}

TEST(MistakeNotebook, LeavesWritingAndSpeakingOut) {
  HistoryItem essay;
  essay.id = "w";
  essay.section = "writing";
  std::vector<HistoryItem> entries = {essay, attempt("r", 1, "t1", "reading", {{1, "gap", false, "a", "b"}})};
  // The single item and the single rate come from the reading entry; the essay adds nothing to
  // either.
  EXPECT_EQ(library::aggregateMistakes(pointers(entries)).size(), 1u);
  EXPECT_EQ(library::questionTypeErrorRates(pointers(entries)).size(), 1u);
  // No entries give an empty array, not null.
  EXPECT_EQ(library::aggregateMistakes({}), Json::array());
}

TEST(QuestionTypeErrorRates, OrdersTypesByErrorRateAndKeepsThoseWithoutErrors) {
  // Rates are gathered by type alone, across sections and library ids: gap is wrong in t1 reading
  // and right in t2 listening, which makes 1 of 2.
  std::vector<HistoryItem> entries = {
      attempt("b", 200, "t1", "reading",
              {{1, "gap", false, "a"}, {2, "mcq", true, "a"}, {3, "tfng", false, "a"}, {4, "tfng", true, "a"}}),
      attempt("a", 100, "t2", "listening",
              {{1, "gap", true, "a"},
               {2, "mcq", true, "a"},
               {3, "matching", false, "a"},
               {4, "map", false, "a"},
               {5, "map", true, "a"}}),
  };
  // gap 1/2, mcq 0/2, tfng 1/2, matching 1/1, map 1/2: equal rates keep the
  // order first seen (in listed order), mcq last at 0 %.
  Json expected = Json::parse(R"([
    {"type": "matching", "typeName": "Matching", "attempts": 1, "wrong": 1, "percent": 100},
    {"type": "gap", "typeName": "Completion", "attempts": 2, "wrong": 1, "percent": 50},
    {"type": "tfng", "typeName": "Tfng", "attempts": 2, "wrong": 1, "percent": 50},
    {"type": "map", "typeName": "Map", "attempts": 2, "wrong": 1, "percent": 50},
    {"type": "mcq", "typeName": "Multiple choice", "attempts": 2, "wrong": 0, "percent": 0}])");
  // Array order counts in this comparison, while the order of keys inside an object does not.
  EXPECT_EQ(library::questionTypeErrorRates(pointers(entries)), expected);
  // Rounded as the screen shows it: 1 of 3 is 33 %, 2 of 3 is 67 %.
  std::vector<HistoryItem> thirds = {attempt("c", 1, "t1", "reading",
                                             {{1, "gap", false, "a"},
                                              {2, "gap", true, "a"},
                                              {3, "gap", true, "a"},
                                              {4, "mcq", false, "a"},
                                              {5, "mcq", false, "a"},
                                              {6, "mcq", true, "a"}})};
  // Gap is seen first, but mcq with 2 wrong of 3 outranks it, so index 0 is mcq.
  Json rates = library::questionTypeErrorRates(pointers(thirds));
  EXPECT_EQ(rates[0]["percent"], 67);
  EXPECT_EQ(rates[1]["percent"], 33);
}

}  // namespace
}  // namespace tavrin::testing
