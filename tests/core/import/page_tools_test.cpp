// The book-PDF text tools: typed page ranges, one role per page, and the
// answer, number and layout lines found on extracted pages.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/common/text.hpp"
#include "core/import/page_findings.hpp"
#include "core/import/page_ranges.hpp"

namespace tavrin::import {
namespace {

// One item per row: what the user types, the book's number of pages, and either the pages or the
// refusal. Pages are expected in ascending order without repeats, however they were typed.
struct RangeCase {
  std::string text;
  std::int64_t pageCount;
  std::vector<std::int64_t> pages;
  // Empty when the text is accepted.
  std::string message;
};

// Items are merged into one sorted list, so "3, 1-4, 3" gives 1 to 4 once each. Blank text, a
// no-break space included, means no pages and is accepted even for a book of none, but an empty
// item beside a comma is refused.
TEST(PageRanges, ParsesOrNamesTheFaultyItem) {
  // Well-formed numbers outside the book, or in reverse order, get the range message, even one too
  // long for 64 bits. Anything else is invalid, such as a digit of another script. The first
  // faulty item is the one named: "15-12, x" reports 15-12. It is quoted trimmed, with a stray
  // byte shown as U+FFFD.
  const RangeCase cases[] = {
      {"12-15, 18", 40, {12, 13, 14, 15, 18}, ""},
      {"18, 12\u201313", 40, {12, 13, 18}, ""},
      {"", 40, {}, ""},
      {" \xC2\xA0\t", 0, {}, ""},
      {"3, 1-4, 3", 4, {1, 2, 3, 4}, ""},
      {"007 \xC2\xA0-\xC2\xA0 8", 8, {7, 8}, ""},
      {"40", 40, {40}, ""},
      {"15-12", 40, {}, "Page range must be within 1\u201340: 15-12"},
      {"0", 40, {}, "Page range must be within 1\u201340: 0"},
      {"41", 40, {}, "Page range must be within 1\u201340: 41"},
      {"1", 0, {}, "Page range must be within 1\u20130: 1"},
      {"1-99999999999999999999999", 40, {}, "Page range must be within 1\u201340: 1-99999999999999999999999"},
      {"12,", 40, {}, "Invalid page range: "},
      {"1,,2", 40, {}, "Invalid page range: "},
      {" 2 to 3 ", 40, {}, "Invalid page range: 2 to 3"},
      {"1-2-3", 40, {}, "Invalid page range: 1-2-3"},
      {"\xD9\xA1", 40, {}, "Invalid page range: \xD9\xA1"},
      {"\xFF", 40, {}, "Invalid page range: \xEF\xBF\xBD"},
      {"15-12, x", 40, {}, "Page range must be within 1\u201340: 15-12"},
  };
  for (const RangeCase& c : cases) {
    auto pages = parsePageRanges(c.text, c.pageCount);
    // A refused case ends here; its pages are left empty and not compared.
    if (!c.message.empty()) {
      ASSERT_FALSE(pages.ok()) << c.text;
      EXPECT_EQ(pages.failure().message, c.message) << c.text;
      continue;
    }
    ASSERT_TRUE(pages.ok()) << c.text << ": " << pages.failure().message;
    EXPECT_EQ(pages.value(), c.pages) << c.text;
  }
}

TEST(PageRanges, GivesEachPageOneRole) {
  using Ranges = std::map<std::string, std::string, std::less<>>;
  struct RoleCase {
    Ranges ranges;
    // Compact JSON of the answer, or the message.
    std::string answer;
  };
  // The lowest shared page is reported, with the roles in the order of the JSON below, not of the
  // map: "5-9" for answers and "1-7" for reading share 5 to 7, and the message says page 5,
  // reading before answers. A faulty range wins over a clash. An unknown role such as "notes" is
  // passed over, so its page 1 does not clash with reading.
  const RoleCase cases[] = {
      {{{"reading", "7"}, {"answers", "7"}}, "PDF page 7 is assigned to both reading and answers."},
      {{{"answers", "5-9"}, {"reading", "1-7"}}, "PDF page 5 is assigned to both reading and answers."},
      {{{"ignore", "2"}, {"listening", "1-2"}}, "PDF page 2 is assigned to both listening and ignore."},
      {{{"reading", "x"}, {"listening", "1"}, {"answers", "1"}}, "Invalid page range: x"},
      {{{"writing", "99"}}, "Page range must be within 1\u201310: 99"},
      {{{"transcript", "9-10"}, {"reading", "1-3"}, {"speaking", ""}, {"notes", "1"}},
       R"({"listening":[],"reading":[1,2,3],"writing":[],"speaking":[],"transcript":[9,10],"answers":[],"ignore":[]})"},
  };
  for (const RoleCase& c : cases) {
    auto assigned = assignPageRanges(c.ranges, 10);
    // One string serves both outcomes, so a refusal where JSON is expected, or the reverse, fails
    // and prints what came instead.
    EXPECT_EQ(assigned.ok() ? assigned.value().dump() : assigned.failure().message, c.answer);
  }
}

// Both finders keep the order of the lines and repeated numbers, and read "05" as 5. A line needs
// a number of one or two digits and something after it, so "123 abc" and a lone "9" give nothing.
TEST(PageFindings, FindsAnswerAndNumberLines) {
  const std::vector<PageText> pages = {
      {3, "  7  library card \n7 1990\n7 Dr. Smith\n7 north-east\n8 caf\xC3\xA9 (old)/new\r\n123 abc\n9\n10 \xD9\xA1"},
      {4, "\xD9\xA1 two\n05 \xD0\xB4\xD0\xBE\xD0\xBC"},
  };
  // An answer starts with a letter, which rules out "1990"; "Dr. Smith" drops out over its full
  // stop, while hyphens, brackets and slashes may stand.
  EXPECT_EQ(toJson(findAnswerCandidates(pages)).dump(),
            R"([{"n":7,"value":"library card","page":3},{"n":7,"value":"north-east","page":3},)"
            R"({"n":8,"value":"café (old)/new","page":3},{"n":5,"value":"дом","page":4}])");
  EXPECT_EQ(toJson(findNumberCandidates(pages)).dump(),
            R"([{"n":7,"page":3,"line":"library card"},{"n":7,"page":3,"line":"1990"},)"
            R"({"n":7,"page":3,"line":"Dr. Smith"},{"n":7,"page":3,"line":"north-east"},)"
            R"({"n":10,"page":3,"line":"١"},{"n":5,"page":4,"line":"дом"}])");
  // A value of up to 56 characters: a letter and 55 more.
  std::string longest = "1 a" + std::string(55, 'b');
  EXPECT_EQ(findAnswerCandidates({{1, longest}}).size(), 1u);
  // One character more, 57 in all, and the line is dropped whole rather than cut.
  EXPECT_EQ(findAnswerCandidates({{1, longest + "b"}}).size(), 0u);
}

// Repeats whole pieces, since the string constructor that takes a count repeats a single byte and
// would split a character such as "é".
std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Each line becomes a page of its own, so a hint's page number tells which case it came from.
TEST(PageFindings, TellsLayoutLinesApart) {
  struct HintCase {
    std::string line;
    // Empty when the line gives no hint.
    std::string kind;
  };
  // Near misses sit beside the hits: three dots are no blank, a small "b)" is no option, and
  // "Matches" is no instruction. An accented letter does not count as part of a word, so
  // "éQuestions" passes where "FAQuestions" does not. The "Passage" literal is split because the 3
  // would otherwise be read into the hexadecimal escape before it.
  const HintCase cases[] = {
      {"Questions 1-5", "range"},
      {"see question 14 and 15 below", "range"},
      {"QUESTIONS 27\u201340", "range"},
      {"\xC3\xA9Questions 1-5", "range"},
      {"FAQuestions 1-5", ""},
      {"Choose the correct letter", "instruction"},
      {"  write NO MORE THAN TWO WORDS", "instruction"},
      {"Do the following statements agree", "instruction"},
      {"Match\xC3\xA9 each heading", "instruction"},
      {"Matches", ""},
      {"B) the river", "option"},
      {"b) the river", ""},
      {"C.x", ""},
      {"The date is ..........", "blank"},
      {"Name ____", "blank"},
      {"Name ...", ""},
      {"Part 2", "heading"},
      {"READING PASSAGE 3", ""},
      {"Passage\xC2\xA0"
       "3",
       "heading"},
      {std::string(121, 'x'), "passage"},
      {std::string(120, 'x'), ""},
      // Characters, not bytes: "é" is two bytes of UTF-8.
      {repeated("\xC3\xA9", 121), "passage"},
      {repeated("\xC3\xA9", 120), ""},
      {"  ", ""},
  };
  std::vector<PageText> pages;
  for (std::size_t i = 0; i < std::size(cases); ++i) pages.push_back({static_cast<std::int64_t>(i + 1), cases[i].line});
  std::vector<LayoutHint> hints = findLayoutHints(pages);
  // Steps through the hints beside the cases, which relies on hints coming in page order with at
  // most one for each line.
  std::size_t next = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].kind.empty()) {
      // The size is tested first so that the index stays in range; otherwise the next hint must
      // belong to another line.
      EXPECT_TRUE(next == hints.size() || hints[next].page != static_cast<std::int64_t>(i + 1)) << cases[i].line;
      continue;
    }
    ASSERT_LT(next, hints.size()) << cases[i].line;
    EXPECT_EQ(hints[next].page, static_cast<std::int64_t>(i + 1)) << cases[i].line;
    EXPECT_EQ(hints[next].kind, cases[i].kind) << cases[i].line;
    EXPECT_EQ(hints[next].text, std::string(text::trim(cases[i].line))) << cases[i].line;
    ++next;
  }
  // Catches a surplus that the loop lets through, such as a second hint for the last line that
  // earns one.
  EXPECT_EQ(next, hints.size());
}

}  // namespace
}  // namespace tavrin::import
