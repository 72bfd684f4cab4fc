// The demonstration package that ships with the interface for download: the
// importer must accept it as it is, and it must show every kind of content
// without a single lint finding.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/common/json_reader.hpp"
#include "core/content/key_check.hpp"
#include "core/content/package.hpp"
#include "core/content/paper_lint.hpp"
#include "core/content/question_numbers.hpp"

namespace tavrin::content {
namespace {

namespace fs = std::filesystem;

// TAVRIN_TEST_DATA is <repository>/tests/data.
fs::path publicFolder() { return fs::path(TAVRIN_TEST_DATA).parent_path().parent_path() / "interface" / "public"; }

// Joins the findings into one text, so that comparing it with "" prints every finding when a test
// fails, where a check for emptiness would say only that there were some.
std::string describe(const std::vector<LintIssue>& issues) {
  std::string out;
  for (const LintIssue& issue : issues) out += issue.level + ": " + issue.message + "\n";
  return out;
}

// Loads and validates the package afresh before each test. If the file is absent the tests are
// skipped; if it is there but cannot be read or validated, the failed assertion in SetUp keeps the
// test body from running on an empty package.
class DemonstrationPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::path file = publicFolder() / "demo" / "metadata.json";
    if (!fs::exists(file)) GTEST_SKIP() << file << " is not there yet: the demonstration content has not been added";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Result<Json> raw = readJson(text.str());
    ASSERT_TRUE(raw.ok()) << raw.failure().message;
    Result<Json> valid = validatePackage(raw.value());
    ASSERT_TRUE(valid.ok()) << valid.failure().message;
    // The tests see the validator's output rather than the raw document, so they describe what an
    // import would work with.
    package_ = std::move(valid).value();
  }

  Json package_;
};

TEST_F(DemonstrationPackage, PassesValidationWithoutALintFinding) {
  for (const char* name : {"reading", "listening"}) {
    SCOPED_TRACE(name);
    const Json& section = package_["sections"][name];
    EXPECT_EQ(describe(lintPaper(section["paper"])), "");
    EXPECT_EQ(describe(checkKeyAgainstPaper(section["paper"], section["key"])), "");
    // Agreement between key and paper would also hold if both lacked the same question, so the
    // full count of 40 is checked on each side.
    EXPECT_EQ(section["key"]["answers"].size(), 40u);
    EXPECT_EQ(paperNumbers(section["paper"]).size(), 40u);
  }
}

TEST_F(DemonstrationPackage, HasTheDescribedShape) {
  EXPECT_EQ(package_["id"], "original-demo");
  EXPECT_EQ(package_["book"], "Original Demo");
  EXPECT_EQ(package_["test"], 1);
  EXPECT_EQ(package_["module"], "Academic");
  EXPECT_EQ(package_["title"], "A complete interface demonstration");

  const Json& reading = package_["sections"]["reading"];
  EXPECT_EQ(reading["paper"]["durationSeconds"], 3600);
  EXPECT_FALSE(reading["key"].contains("normalization"));
  const Json& parts = reading["paper"]["parts"];
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0]["heading"], "Reading Passage 1");
  EXPECT_EQ(parts[0]["passage"]["paragraphs"].size(), 6u);
  std::vector<std::string> kinds;
  for (const Json& group : parts[0]["groups"]) kinds.push_back(group["type"]);
  // Order counts here: the first passage alone shows five kinds of group, in this sequence.
  EXPECT_EQ(kinds, (std::vector<std::string>{"matching", "tf-ng", "gap", "mcq", "mcq-multi"}));
  // Indexes of the second and third passages, which have one paragraph and one group each.
  for (std::size_t p : {1u, 2u}) {
    EXPECT_EQ(parts[p]["passage"]["paragraphs"].size(), 1u);
    ASSERT_EQ(parts[p]["groups"].size(), 1u);
    EXPECT_EQ(parts[p]["groups"][0]["questionType"], "short-answer");
    EXPECT_EQ(parts[p]["groups"][0]["limit"], "NO MORE THAN TWO WORDS AND/OR A NUMBER");
  }

  // Bound to the paper itself, whereas `reading` above is the whole section with its key.
  const Json& listening = package_["sections"]["listening"]["paper"];
  EXPECT_EQ(listening["durationSeconds"], 1920);
  ASSERT_EQ(listening["parts"].size(), 4u);
  for (int p = 0; p < 4; ++p) {
    const Json& group = listening["parts"][p]["groups"][0];
    EXPECT_EQ(group["questionType"], "note-completion");
    EXPECT_EQ(group["limit"], "ONE WORD AND/OR A NUMBER");
    EXPECT_EQ(group["body"]["kind"], "text");
    EXPECT_EQ(group["body"]["lines"].size(), 10u);
    // Parts are indexed from 0 but files are numbered from 1: p = 0 expects "/demo/part1.m4a".
    // Recordings must therefore stand in the same order as the parts.
    EXPECT_EQ(listening["audio"][p]["url"], "/demo/part" + std::to_string(p + 1) + ".m4a");
  }

  const Json& writing = package_["sections"]["writing"];
  EXPECT_EQ(writing["durationSeconds"], 3600);
  EXPECT_EQ(writing["tasks"][0]["image"], "/demo/transport.svg");
  EXPECT_EQ(writing["tasks"][0]["minWords"], 150);
  EXPECT_EQ(writing["tasks"][1]["minWords"], 250);

  const Json& speaking = package_["sections"]["speaking"];
  EXPECT_EQ(speaking["part1"].size(), 5u);
  EXPECT_EQ(speaking["part3"].size(), 4u);
}

// The names are written out here rather than taken from the package; they match the addresses that
// the shape test expects, so a renamed file means changing both tests.
TEST_F(DemonstrationPackage, ShipsEveryFileItNames) {
  for (int p = 1; p <= 4; ++p) {
    for (const char* extension : {".m4a", ".txt"}) {
      fs::path file = publicFolder() / "demo" / ("part" + std::to_string(p) + extension);
      // Existence is tested first because asking for the size of a missing file throws. An empty
      // file fails as well.
      EXPECT_TRUE(fs::exists(file) && fs::file_size(file) > 0) << file;
    }
  }
  EXPECT_TRUE(fs::exists(publicFolder() / "demo" / "transport.svg"));
}

}  // namespace
}  // namespace tavrin::content
