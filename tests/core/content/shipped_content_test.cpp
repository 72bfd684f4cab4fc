// The example content that ships inside the interface: the sample paper/key
// pairs that the setup pages load, and the demonstration Listening scripts and
// Reading passages, which must keep containing every answer their key expects.
// An edit to a passage, a script or a key that breaks the other fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/json_reader.hpp"
#include "core/common/text.hpp"
#include "core/content/key_check.hpp"
#include "core/content/key_schema.hpp"
#include "core/content/paper_lint.hpp"
#include "core/content/paper_schema.hpp"
#include "core/content/question_numbers.hpp"

namespace tavrin::content {
namespace {

namespace fs = std::filesystem;

// TAVRIN_TEST_DATA is <repository>/tests/data.
fs::path publicDir() { return fs::path(TAVRIN_TEST_DATA).parent_path().parent_path() / "interface" / "public"; }

// A file that cannot be opened records a failure and yields an empty text. It has to be EXPECT,
// since ASSERT returns without a value and works only in void functions.
std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << "cannot open " << path;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// On failure the caller gets a null document, so a test goes on and fails again at its own checks.
// The failure message is asked for only when there is one.
Json readDocument(const fs::path& path) {
  Result<Json> document = readJson(readText(path));
  EXPECT_TRUE(document.ok()) << path << ": " << (document.ok() ? "" : document.failure().message);
  return document.ok() ? std::move(document).value() : Json();
}

std::string describe(const std::vector<LintIssue>& issues) {
  std::string out;
  for (const LintIssue& issue : issues) out += issue.level + ": " + issue.message + "\n";
  return out;
}

// A key entry is either one string or a list of alternatives; both come back as a list, so "A"
// gives {"A"}. A question missing from the key makes at() throw, which fails the test.
std::vector<std::string> acceptedAnswers(const Json& key, std::int64_t n) {
  const Json& entry = key.at("answers").at(std::to_string(n));
  if (entry.is_string()) return {entry.get<std::string>()};
  return entry.get<std::vector<std::string>>();
}

// The cast is required: isalnum is undefined for negative values, which bytes from 0x80 up become
// where char is signed. In the C locale such bytes are not word bytes, so an accented letter
// counts as a word boundary.
bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Where `word` next occurs in `text` from `from` on as a whole word ("lead"
// not inside "leads", "3" not inside "30"), or npos.
std::size_t findWord(const std::string& text, const std::string& word, std::size_t from) {
  // A rejected match moves the search on by one byte only. Looking for "lead" in "leads lead" from
  // 0 finds 0 first, rejects it because an "s" follows, and returns 6.
  for (std::size_t at = text.find(word, from); at != std::string::npos; at = text.find(word, at + 1)) {
    bool startsWord = at == 0 || !isWordByte(text[at - 1]);
    std::size_t end = at + word.size();
    bool endsWord = end == text.size() || !isWordByte(text[end]);
    if (startsWord && endsWord) return at;
  }
  return std::string::npos;
}

// What one sample pair must contain, as exact counts; adding a question or recording to a sample
// means changing its row below.
struct SamplePair {
  const char* name;  // file stem under samples/
  const char* type;
  std::size_t questions;
  std::int64_t seconds;
  std::size_t parts;
  std::size_t recordings;
};

class SamplePairTest : public testing::TestWithParam<SamplePair> {};

// Validation has to succeed first, because the lint and the key check work on the validated
// values. Only then are the counts compared.
TEST_P(SamplePairTest, ValidatesWithoutAnyFinding) {
  const SamplePair& sample = GetParam();
  fs::path dir = publicDir() / "samples";
  ValidationResult paper = validatePaper(readDocument(dir / (std::string(sample.name) + ".questions.json")));
  ValidationResult key = validateKey(readDocument(dir / (std::string(sample.name) + ".answers.json")));
  ASSERT_TRUE(paper.ok) << describe(paper.issues);
  ASSERT_TRUE(key.ok) << describe(key.issues);

  EXPECT_EQ(describe(lintPaper(paper.value)), "");
  EXPECT_EQ(describe(checkKeyAgainstPaper(paper.value, key.value)), "");

  EXPECT_EQ(paper.value.at("type"), sample.type);
  EXPECT_EQ(paper.value.at("durationSeconds"), sample.seconds);
  EXPECT_EQ(paper.value.at("parts").size(), sample.parts);
  EXPECT_EQ(paperNumbers(paper.value).size(), sample.questions);
  // A paper may have no audio field at all, which counts as no recordings.
  EXPECT_EQ(paper.value.contains("audio") ? paper.value.at("audio").size() : 0u, sample.recordings);
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplePairTest,
                         testing::Values(SamplePair{"demo-reading", "reading", 12, 900, 1, 0},
                                         SamplePair{"demo-listening", "listening", 6, 2040, 2, 4}),
                         [](const testing::TestParamInfo<SamplePair>& info) {
                           // Names each case after its type. Test names may hold only letters,
                           // digits and underscores, so the file stem with its hyphen would not
                           // do, and the types must stay distinct.
                           return std::string(info.param.type);
                         });

// Reads the package once for the whole suite and shares it between the tests, which only read it
// through section(). It is parsed but not validated here, and at() throws if an expected field is
// absent.
class DemoPackage : public testing::Test {
 protected:
  static void SetUpTestSuite() { package_ = new Json(readDocument(publicDir() / "demo" / "metadata.json")); }
  static void TearDownTestSuite() {
    delete package_;
    package_ = nullptr;
  }
  static const Json& section(const char* name) { return package_->at("sections").at(name); }

  static Json* package_;
};

Json* DemoPackage::package_ = nullptr;

// The recordings are spoken from these scripts, so a script that names every
// answer, in question order, is a recording that does.
TEST_F(DemoPackage, ListeningScriptsSayEveryGapAnswerInQuestionOrder) {
  const Json& paper = section("listening").at("paper");
  const Json& key = section("listening").at("key");
  ASSERT_EQ(paper.at("parts").size(), 4u);
  for (const Json& part : paper.at("parts")) {
    std::int64_t p = part.at("part").get<std::int64_t>();
    SCOPED_TRACE("part " + std::to_string(p));
    std::string script = text::toLower(readText(publicDir() / "demo" / ("part" + std::to_string(p) + ".txt")));
    // Where the previous answer ended, carried across the groups of a part and reset for each
    // part, since each part has its own script.
    std::size_t position = 0;
    for (const Json& group : part.at("groups")) {
      ASSERT_EQ(group.at("type"), "gap");
      for (std::int64_t n : groupNumbers(group)) {
        std::size_t start = std::string::npos;
        std::size_t end = 0;
        for (const std::string& answer : acceptedAnswers(key, n)) {
          std::string word = text::toLower(answer);
          std::size_t at = findWord(script, word, position);
          // Picks the earliest of the alternatives. npos is the largest value, so an alternative
          // that is not found never wins, and any real match beats the initial start: matches at
          // 120 and 95 leave start at 95.
          if (at < start) {
            start = at;
            end = at + word.size();
          }
        }
        ASSERT_NE(start, std::string::npos) << "question " << n << " is not answered after the previous answer";
        // The next search begins behind this answer, so one spoken word cannot serve two questions
        // and answers out of order fail. Without a match there is no place to go on from, hence
        // the ASSERT above.
        position = end;
      }
    }
  }
}

TEST_F(DemoPackage, ReadingPassagesHoldEveryGapAnswer) {
  const Json& paper = section("reading").at("paper");
  const Json& key = section("reading").at("key");
  for (const Json& part : paper.at("parts")) {
    std::string passage;
    // The line break keeps the last word of a paragraph from running into the first word of the
    // next, which would hide both from a whole-word search.
    for (const Json& paragraph : part.at("passage").at("paragraphs")) passage += paragraph.at("text").get<std::string>() + "\n";
    passage = text::toLower(passage);
    for (const Json& group : part.at("groups")) {
      if (group.at("type") != "gap") continue;
      for (std::int64_t n : groupNumbers(group)) {
        bool found = false;
        // Each search starts at the beginning, so answers may come in any order here, unlike in
        // the scripts. One accepted alternative is enough, and the rest are not searched once it
        // is found.
        for (const std::string& answer : acceptedAnswers(key, n)) found = found || findWord(passage, text::toLower(answer), 0) != std::string::npos;
        EXPECT_TRUE(found) << "question " << n << " has no accepted answer in the passage of part " << part.at("part");
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::content
