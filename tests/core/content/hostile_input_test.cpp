// Inputs no table file can hold: malformed UTF-8, values built in memory that
// no parser would produce, and documents too large to commit. Each must end
// in a clear finding, never a crash or a hang.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "api/dispatcher.hpp"
#include "core/common/json_reader.hpp"
#include "core/content/json_text.hpp"
#include "core/content/key_check.hpp"
#include "core/content/key_schema.hpp"
#include "core/content/paper_lint.hpp"
#include "core/content/paper_schema.hpp"
#include "core/content/question_numbers.hpp"

namespace tavrin::content {
namespace {

// Keeps the order of the findings, so the tests compare whole lists: an extra, missing or
// reordered finding fails as surely as a wrong word.
std::vector<std::string> messages(const ValidationResult& result) {
  std::vector<std::string> out;
  for (const LintIssue& issue : result.issues) out.push_back(issue.message);
  return out;
}

// The smallest reading paper around the given groups: one part with one paragraph. Each test then
// spoils single fields of it, so the findings it gets come from those fields alone.
Json readingPaper(Json groups) {
  Json paper = Json::parse(R"({"formatVersion": 1, "type": "reading", "title": "T", "durationSeconds": 60,
    "parts": [{"part": 1, "passage": {"title": "", "paragraphs": [{"text": "p"}]}}]})");
  paper["parts"][0]["groups"] = std::move(groups);
  return paper;
}

TEST(HostileText, MalformedUtf8IsNotJson) {
  // Three ways to break UTF-8: a byte that never occurs in it, a lead byte followed by "(" instead
  // of a continuation, and an encoded surrogate.
  for (std::string text : {std::string("{\"title\": \"\xff\"}"), std::string("\"\xc3\x28\""), std::string("\"\xed\xa0\x80\"")}) {
    ValidationResult result = parseJsonText(text);
    ASSERT_FALSE(result.ok);
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].level, "error");
    EXPECT_EQ(result.issues[0].message.rfind("Not valid JSON — ", 0), 0u) << result.issues[0].message;
    EXPECT_NE(result.issues[0].message.find("UTF-8"), std::string::npos) << result.issues[0].message;
  }
}

TEST(HostileText, NestingThousandsDeepIsRefusedByTheReader) {
  // Nothing is ever closed, so a reader that went on to the end would complain of a cut text
  // instead. The expected message shows that the depth limit stops it first, for arrays and
  // objects alike.
  for (std::string open : {"[", "{\"a\":"}) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += open;
    ValidationResult result = parseJsonText(text);
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(messages(result), std::vector<std::string>{"Not valid JSON — nesting deeper than 256 levels"});
  }
}

TEST(HostileText, NumbersOutOfRange) {
  ValidationResult overflow = parseJsonText(R"({"durationSeconds": 1e400})");
  ASSERT_FALSE(overflow.ok);
  EXPECT_EQ(messages(overflow), std::vector<std::string>{"Not valid JSON — number overflow parsing '1e400'"});

  // Unlike 1e400, these 23 digits do parse: they exceed the largest unsigned 64-bit integer, about
  // 1.8e19, so the library keeps them as a finite double near 1e23. Refusing them is left to the
  // schema, which must do so for both fields.
  Json paper = readingPaper(Json::parse(R"([{"type": "gap", "questions": [{"n": 99999999999999999999999}]}])"));
  paper["durationSeconds"] = Json::parse("99999999999999999999999");
  EXPECT_EQ(messages(validatePaper(paper)),
            (std::vector<std::string>{"durationSeconds: Invalid input", "parts[0].groups[0].questions[0].n: Invalid input"}));
}

// A value built in memory can hold what no JSON text can.
TEST(HostileValue, NonFiniteNumbersAreInvalid) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    Json paper = readingPaper(Json::parse(R"([{"type": "gap", "questions": [{"n": 1}]}])"));
    paper["durationSeconds"] = bad;
    paper["parts"][0]["part"] = bad;
    paper["audio"] = Json::array({Json{{"part", 1}, {"url", "a"}, {"duration", bad}}});
    // Findings come in the validator's own order: audio stands before parts here, although the
    // paper holds parts first.
    EXPECT_EQ(messages(validatePaper(paper)),
              (std::vector<std::string>{"durationSeconds: Invalid input", "audio[0].duration: Invalid input", "parts[0].part: Invalid input"}));
  }
}

TEST(HostileValue, UnlistedFieldsOfAnyDepthAreDroppedUnread) {
  Json deep = Json::array();
  // Each round wraps the value in one more array. Moving matters: the library copies nested values
  // recursively, so copying at this depth could exhaust the stack and would repeat the whole chain
  // every round.
  for (int i = 0; i < 100000; ++i) deep = Json::array({std::move(deep)});
  Json paper = readingPaper(Json::parse(R"([{"type": "gap", "questions": [{"n": 1, "prompt": "p"}]}])"));
  paper["extra"] = std::move(deep);
  ValidationResult result = validatePaper(paper);
  ASSERT_TRUE(result.ok) << messages(result).front();
  EXPECT_FALSE(result.value.contains("extra"));

  Json deepTitle = Json::array();
  for (int i = 0; i < 100000; ++i) deepTitle = Json::array({std::move(deepTitle)});
  paper["title"] = std::move(deepTitle);
  // The paper still carries "extra", so the single finding also shows that a listed field of the
  // wrong type is reported without descending into it, while the unlisted one stays silent.
  EXPECT_EQ(messages(validatePaper(paper)), std::vector<std::string>{"title: Invalid input"});
}

TEST(HostileValue, MalformedUtf8InMemoryIsComparedAsBytes) {
  Json paper = readingPaper(Json::parse(R"([{"type": "matching", "questions": [{"n": 1, "prompt": "p"}]}])"));
  // The two keys differ only as bytes; replacing each malformed byte with U+FFFD would make them
  // equal. The answer below names the second one with spaces around it and must still draw no
  // warning.
  paper["parts"][0]["groups"][0]["options"] = Json::array({Json{{"key", "\xff"}, {"text", ""}}, Json{{"key", "\xfe"}, {"text", ""}}});
  Json key = Json{{"formatVersion", 1}, {"answers", Json{{"1", " \xfe "}}}};
  ValidationResult validPaper = validatePaper(paper);
  ValidationResult validKey = validateKey(key);
  ASSERT_TRUE(validPaper.ok && validKey.ok);
  EXPECT_TRUE(lintPaper(validPaper.value).empty());
  EXPECT_TRUE(checkKeyAgainstPaper(validPaper.value, validKey.value).empty());
}

TEST(HostileKey, OddEntryNames) {
  // Over a million characters each. The name made of digits is a well-formed question number, so
  // it is absent from the findings below, while the one made of letters is refused and quoted in
  // full.
  std::string longName(1 << 20, 'x');
  std::string longNumber(1 << 20, '9');
  Json answers = Json::object();
  answers[""] = "A";
  answers[std::string(1, '\0')] = "B";
  answers[longName] = "C";
  answers[longNumber] = "D";
  answers["\u0661"] = "E";  // an Arabic-Indic digit is not a decimal digit here
  ValidationResult result = validateKey(Json{{"formatVersion", 1}, {"answers", answers}});
  // The length is given because the text holds a NUL, where a plain C string would end: 8 bytes
  // for "answers.", 1 for the NUL and 15 for ": Invalid input" make 24.
  EXPECT_EQ(messages(result), (std::vector<std::string>{"answers.: Invalid input", std::string("answers.\0: Invalid input", 24),
                                                        "answers." + longName + ": Invalid input", "answers.\u0661: Invalid input"}));

  Json paper = validatePaper(readingPaper(Json::parse(R"([{"type": "gap", "questions": [{"n": 1, "prompt": "p"}]}])"))).value;
  // The schema lets the long number through, but no integer type holds it, so the check has to
  // carry it as text to name it in its warning. Question 1 is in both documents and adds nothing.
  Json key = validateKey(Json{{"formatVersion", 1}, {"answers", Json{{longNumber, "D"}, {"1", "A"}}}}).value;
  std::vector<LintIssue> warnings = checkKeyAgainstPaper(paper, key);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "Answer key has question " + longNumber + ", which the questions file does not define.");
}

TEST(HostileBody, HugeAndRepeatedPlaceholderDigits) {
  // A million nines fit no 64-bit number and are left out, while a million zeros before a 7 still
  // mean 7. The run of 300000 opening braces that follows never closes, so it must yield nothing
  // and must not make the scan start over at length from each brace.
  std::string line = "{{" + std::string(1 << 20, '9') + "}} {{" + std::string(1 << 20, '0') + "7}}";
  for (int i = 0; i < 100000; ++i) line += "{{{";
  EXPECT_EQ(placeholderNumbers(Json{{"kind", "text"}, {"lines", Json::array({line})}}), (std::vector<std::int64_t>{7}));
}

// Megabytes of text and tens of thousands of questions: every check stays
// linear and answers in full.
TEST(HostileDocument, MultiMegabytePaperAndKey) {
  Json questions = Json::array();
  // Numbers cycle through 1 to 200, so 2000 questions declare each one 10 times. Their prompts
  // give about 2 MB, and the passage of 3 MB set below lifts the text over the 4 MB asserted.
  for (int i = 0; i < 2000; ++i) questions.push_back(Json{{"n", 1 + i % 200}, {"prompt", std::string(1000, 'q')}});
  Json paper = readingPaper(Json::array({Json{{"type", "tf-ng"}, {"questions", questions}}}));
  paper["parts"][0]["passage"]["paragraphs"][0]["text"] = std::string(3 << 20, 'p');
  std::string text = paper.dump();
  ASSERT_GT(text.size(), 4u << 20);

  ValidationResult parsed = parseJsonText(text);
  ASSERT_TRUE(parsed.ok);
  ValidationResult valid = validatePaper(parsed.value);
  ASSERT_TRUE(valid.ok);
  std::vector<LintIssue> issues = lintPaper(valid.value);
  // One finding for each repeated number, not one for each repetition, in ascending order.
  ASSERT_EQ(issues.size(), 200u);
  EXPECT_EQ(issues.front().message, "Question 1 is declared 10 times.");
  EXPECT_EQ(issues.back().message, "Question 200 is declared 10 times.");

  // Brings the total to 60000 questions, still over 200 numbers, hence 300 declarations of each.
  for (int i = 0; i < 58000; ++i) questions.push_back(Json{{"n", 1 + i % 200}, {"prompt", "q"}});
  paper["parts"][0]["groups"][0]["questions"] = questions;
  valid = validatePaper(paper);
  ASSERT_TRUE(valid.ok);
  EXPECT_EQ(lintPaper(valid.value).front().message, "Question 1 is declared 300 times.");

  Json answers = Json::object();
  // Appends straight to the underlying list of entries. Assigning by name would first search all
  // the entries before it, which is quadratic over 100000 names; skipping that search is sound
  // because the names are all different.
  for (int i = 0; i < 100000; ++i) answers.get_ref<Json::object_t&>().emplace_back(std::to_string(i), "TRUE");
  ValidationResult key = validateKey(Json{{"formatVersion", 1}, {"answers", answers}});
  ASSERT_TRUE(key.ok);
  std::vector<LintIssue> warnings = checkKeyAgainstPaper(valid.value, key.value);
  // The key names 0 to 99999 and the paper defines 1 to 200, so 99800 entries are left over,
  // reported in the key's order.
  EXPECT_EQ(warnings.size(), 100000u - 200u);
  EXPECT_EQ(warnings.front().message, "Answer key has question 0, which the questions file does not define.");
  EXPECT_EQ(warnings.back().message, "Answer key has question 99999, which the questions file does not define.");

  // Every question broken: one finding each, all reported.
  for (Json& question : paper["parts"][0]["groups"][0]["questions"]) question["n"] = 0;
  EXPECT_EQ(validatePaper(paper).issues.size(), 60000u);
}

TEST(HostileRequest, MalformedBodiesAnswerWithAFailure) {
  api::Dispatcher dispatcher;
  std::string deep(100000, '[');
  // One body for each way of failing: malformed UTF-8, excessive nesting and a number out of
  // range. The answer is itself read back as JSON, so whatever it quotes of a bad body must not
  // spoil it.
  for (std::string body : {std::string("{\"value\": \"\xff\"}"), "{\"value\": " + deep, std::string("{\"value\": 1e400}")}) {
    api::Response response = dispatcher.handle(api::Request{"validatePaper", body, {}});
    EXPECT_EQ(response.status, 400);
    Result<Json> answer = readJson(response.body);
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.value()["error"]["message"].get<std::string>().rfind("The request body is not valid JSON: ", 0), 0u);
  }
}

}  // namespace
}  // namespace tavrin::content
