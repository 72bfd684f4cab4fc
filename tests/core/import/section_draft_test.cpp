// Drafts of all four sections from pasted text: every case the importer's
// rules name, as the exact object each must give, and the two failures.
#include <gtest/gtest.h>

#include <string>

#include "core/common/json_reader.hpp"
#include "core/import/section_draft.hpp"

namespace tavrin::import {
namespace {

// One row of the success table. The text is drafted for the named section, and the result is
// compared with the draft member as parsed JSON, so spacing in the expected string does not count.
// The first member only labels a failure.
struct DraftCase {
  const char* what;
  const char* section;
  std::string text;
  // The draft's one member, compact JSON.
  std::string draft;
};

// Builds the JSON by joining strings, so the prompt goes in unescaped. A quote or a line break in
// it has to arrive already written as a JSON escape. The same holds for the three helpers below.
std::string gap(int n, const std::string& prompt) {
  return R"({"type":"gap","questionType":"unconfirmed","questions":[{"n":)" + std::to_string(n) + R"(,"prompt":")" +
         prompt + R"("}]})";
}

// The groups argument is the inside of a JSON array: one group, or several joined with commas. The
// whole passage lands in a single paragraph, even when the source has several lines; a line break
// is passed as \\n so that the JSON holds an escape. The key starts with no answers.
std::string reading(const std::string& passage, const std::string& groups) {
  return R"({"reading":{"paper":{"formatVersion":1,"type":"reading","title":"Imported reading","durationSeconds":3600,)"
         R"("parts":[{"part":1,"passage":{"title":"Confirm passage title","paragraphs":[{"text":")" +
         passage + R"("}]},"groups":[)" + groups + R"(]}]},"key":{"formatVersion":1,"answers":{}}}})";
}

// The same shape as Reading but with no passage. Text before the first question therefore has
// nowhere to go in a Listening draft, and the rows expect it to vanish.
std::string listening(const std::string& groups) {
  return R"({"listening":{"paper":{"formatVersion":1,"type":"listening","title":"Imported listening",)"
         R"("durationSeconds":1920,"parts":[{"part":1,"groups":[)" +
         groups + R"(]}]},"key":{"formatVersion":1,"answers":{}}}})";
}

// Both tasks are present whatever the source holds. A task without a marker is expected as an
// empty prompt and keeps its minimum word count.
std::string writing(const std::string& task1, const std::string& task2) {
  return R"({"writing":{"title":"Academic Writing","durationSeconds":3600,"tasks":[{"prompt":")" + task1 +
         R"(","minWords":150},{"prompt":")" + task2 + R"(","minWords":250}]}})";
}

TEST(DraftSection, DraftsEachSectionAsItsRulesSay) {
  // Shared by the Reading and Listening rows that use the same source, which shows that both
  // sections group questions alike.
  const std::string mcq1 = R"({"type":"mcq","questions":[{"n":1,"prompt":"Where?","options":["Here","There"]}]})";
  // Expected for a source whose first line is a bare "3." followed by one option. No line precedes
  // the number, so the passage gets its placeholder; one option is too few for mcq, so the
  // question becomes a gap, and its empty prompt gets a placeholder too. An mcq with an empty
  // prompt gets none.
  const std::string threeLines = reading("Enter passage text before saving.", gap(3, "Confirm question prompt"));
  // Speaking pieces are counted by position, not by the number in the marker: with "Speaking test"
  // ahead of Part 1, that heading becomes part1, "Work?" the cue card and "A place." part3. In the
  // year row, "1999." closes the passage after "Intro" but opens no question, so "Dropped" belongs
  // to nothing and question 4 is the first one kept. One source literal is split before "8."
  // because a hex escape would otherwise take the 8 as a further digit.
  const DraftCase cases[] = {
      {"both task markers", "writing", "Writing Task 1: Describe the chart.\nWRITING TASK 2: Discuss.",
       writing("Describe the chart.", "Discuss.")},
      {"no Task 2 marker", "writing", "Task 1 The chart\nshows sales.", writing("The chart\\nshows sales.", "")},
      {"only the first Task 1 marker goes", "writing", "Task 1: A task 1 B", writing("A task 1 B", "")},
      {"pieces after the second are dropped", "writing", "task2 One task 2 Two", writing("", "One")},
      {"no-break spaces inside a marker", "writing", "Task\u00A01:\u00A0Draw", writing("Draw", "")},
      {"three parts", "speaking", "Part 1\nWork?\nStudy?\nPart 2\nDescribe a place.\nPart 3\nWhy travel?",
       R"({"speaking":{"title":"Speaking practice","part1":["Work?","Study?"],"cueCard":"Describe a place.",)"
       R"("part3":["Why travel?"]}})"},
      {"a heading before Part 1 shifts the pieces", "speaking", "Speaking test\nPart 1\nWork?\nPart 2\nA place.",
       R"({"speaking":{"title":"Speaking practice","part1":["Speaking test"],"cueCard":"Work?","part3":["A place."]}})"},
      {"no markers", "speaking", "Work?\n\n  Study?  \r\n",
       R"({"speaking":{"title":"Speaking practice","part1":["Work?","Study?"],"cueCard":"","part3":[]}})"},
      {"markers only", "speaking", "PART 1: part2",
       R"({"speaking":{"title":"Speaking practice","part1":["PART 1: part2"],"cueCard":"","part3":[]}})"},
      {"a cue card keeps its lines", "speaking", "PART1 Hi\nPART 2:\n Talk\n  about  \nPART 3",
       R"({"speaking":{"title":"Speaking practice","part1":["Hi"],"cueCard":"Talk\n  about","part3":[]}})"},
      {"passage, mcq and a continued gap", "reading",
       "Intro line\n1. Where?\nA. Here\nB. There\n2) Name of the street\n   continued",
       reading("Intro line", mcq1 + "," + gap(2, "Name of the street continued"))},
      {"the same as Listening", "listening",
       "Intro line\n1. Where?\nA. Here\nB. There\n2) Name of the street\n   continued",
       listening(mcq1 + "," + gap(2, "Name of the street continued"))},
      {"one option makes a gap and is lost", "reading", "P\n5. Pick\nA. Only", reading("P", gap(5, "Pick"))},
      {"lower-case options are prompt text", "reading", "P\n5. Pick\na) one\nb) two",
       reading("P", gap(5, "Pick a) one b) two"))},
      {"options beyond H are prompt text", "reading", "P\n5. Pick\nI. one\nJ. two",
       reading("P", gap(5, "Pick I. one J. two"))},
      {"a year ends the passage but is no question", "reading", "Intro\n1999. A year of change\nDropped\n4. Q",
       reading("Intro", gap(4, "Q"))},
      {"question 0", "reading", "0. Example", reading("Enter passage text before saving.", gap(0, "Example"))},
      {"question 999", "reading", "999) Last", reading("Enter passage text before saving.", gap(999, "Last"))},
      {"a first numbered line leaves no passage", "reading", "3.  \nA) x", threeLines},
      {"an empty mcq prompt stays empty", "listening", "7. \nA) x\nB) y",
       listening(R"({"type":"mcq","questions":[{"n":7,"prompt":"","options":["x","y"]}]})")},
      {"carriage returns stay out of prompts and options", "listening", "1. Where?\r\nA. Here\r\nB. There\r\n",
       listening(R"({"type":"mcq","questions":[{"n":1,"prompt":"Where?","options":["Here","There"]}]})")},
      {"a no-break space after the number", "reading",
       "Text \n\xC2\xA0"
       "8.\xC2\xA0Why?",
       reading("Text", gap(8, "Why?"))},
      {"Arabic-Indic digits number nothing", "reading", "Text\n\xD9\xA1. Not one\n2. Two",
       reading("Text\\n\xD9\xA1. Not one", gap(2, "Two"))},
      {"a malformed byte reads as U+FFFD", "reading", "1. A\xFF",
       reading("Enter passage text before saving.", gap(1, "A\xEF\xBF\xBD"))},
  };
  for (const DraftCase& c : cases) {
    // The text is the first argument and the section the second, the reverse of their order in the
    // row.
    Result<Json> draft = draftSection(c.text, c.section);
    // An assertion rather than an expectation, because the next line reads the value. The first
    // row that fails to draft therefore ends the whole test, and later rows are not tried.
    ASSERT_TRUE(draft.ok()) << c.what << ": " << draft.failure().message;
    EXPECT_EQ(draft.value(), Json::parse(c.draft)) << c.what << "\n" << draft.value().dump();
  }
}

// The rows also fix the order of the checks: "essay" with empty text gives the section message,
// not the one about missing text, so the section name is checked first.
TEST(DraftSection, FailsWithTheUsersMessage) {
  struct FailureCase {
    const char* section;
    std::string text;
    std::string message;
  };
  // Held as a string so that the rows and the wording check at the end share one value.
  const std::string noQuestions = std::string(kNoNumberedQuestionsMessage);
  // Blank text includes the no-break space and the ideographic space, given here as UTF-8 bytes. A
  // question number has at most three digits and needs a blank after its dot: "999) Last" drafts
  // in the test above, while "1000." and "1.No" count as ordinary text here.
  const FailureCase cases[] = {
      {"writing", "", "Add or extract source text first."},
      {"speaking", " \n\t\xC2\xA0\xE3\x80\x80", "Add or extract source text first."},
      {"reading", "\r\n", "Add or extract source text first."},
      {"listening", "Only text", noQuestions},
      {"reading", "1000. Too many digits", noQuestions},
      {"reading", "1.No blank after the number", noQuestions},
      {"reading", "A. An option without a question\nB. another", noQuestions},
      {"essay", "1. Q", R"(The argument section must be "reading", "listening", "writing" or "speaking".)"},
      {"essay", "", R"(The argument section must be "reading", "listening", "writing" or "speaking".)"},
  };
  for (const FailureCase& c : cases) {
    Result<Json> draft = draftSection(c.text, c.section);
    ASSERT_FALSE(draft.ok()) << c.section << " " << c.text;
    EXPECT_EQ(draft.failure().message, c.message) << c.section << " " << c.text;
  }
  // The rows compare against the constant, so they would still pass if its wording changed; this
  // check spells the message out. The literal is split after the opening quotation mark because
  // the digit 1 would otherwise be read as part of the hex escape.
  EXPECT_EQ(noQuestions,
            "No numbered questions found. Add question lines such as \xE2\x80\x9C"
            "1. Question text\xE2\x80\x9D, or "
            "edit/import structured JSON. No questions were invented.");
}

}  // namespace
}  // namespace tavrin::import
