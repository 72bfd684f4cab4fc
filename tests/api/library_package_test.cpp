/*
 * Checks what package validation accepts, reports and returns, through the validatePackage
 * operation. Each failing case edits a fresh copy of one fully valid package and compares the
 * complete error text, so the table also fixes which fault wins when several are present. Schema
 * faults are reported together, missing answers name their questions, and lint errors come after
 * those. The remaining tests look at the returned package: defaults filled in, unlisted fields
 * dropped, and a single section being enough.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/library_fixture.hpp"

namespace tavrin::testing {
namespace {

using PackageValidation = StoreFixture;

// Every section, each valid.
Json fullPackage() {
  // Each key covers as many questions as its paper has, or the missing-answer check would fail
  // before a case's own fault. Writing leaves out durationSeconds and minWords so that the
  // defaults can be seen being filled in.
  return package("p1", {{"listening", {{"paper", gapPaper("listening", 40)}, {"key", gapKey(40)}}},
                        {"reading", {{"paper", gapPaper("reading", 13)}, {"key", gapKey(13)}}},
                        {"writing",
                         {{"title", "Writing"},
                          {"tasks",
                           {{{"prompt", "Describe the chart."}, {"image", "/demo/transport.svg"}},
                            {{"prompt", "Discuss both views."}}}}}},
                        {"speaking", speakingPaper()}});
}

// The change edits a full package in place, and the message is the expected error without its
// "Error: " prefix.
struct Case {
  const char* name;
  std::function<void(Json&)> change;
  const char* message;
};

const Case kCases[] = {
    {"not an object", [](Json& p) { p = Json::array(); }, "(root): Invalid input"},
    {"format version 1", [](Json& p) { p["formatVersion"] = 1; }, "formatVersion: Invalid input"},
    {"empty sections", [](Json& p) { p["sections"] = Json::object(); }, "At least one section is required."},
    {"null optional section", [](Json& p) { p["sections"]["speaking"] = nullptr; }, "sections.speaking: Invalid input"},
    // Every schema fault, located from the package's root, one per line and
    // in the order of the fields.
    {"every schema fault",
     [](Json& p) {
       p.erase("id");
       p["test"] = 0;
       p["module"] = "Academic Training";
       // Paths count array positions from zero, so the second question appears as questions[1],
       // whatever its n says.
       p["sections"]["listening"]["paper"]["parts"][0]["groups"][0]["questions"][1]["n"] = 201;
       // The first alternative is fine. Only the one made of a space is reported, at index 1 and
       // with a message of its own.
       p["sections"]["listening"]["key"]["answers"]["3"] = Json::array({"ok", " "});
       p["sections"]["reading"]["key"]["answers"]["x"] = "word";
       // Removed before durationSeconds is set, yet reported after it: the messages follow the
       // order of the fields, not of the edits.
       p["sections"]["writing"]["tasks"].erase(1);
       p["sections"]["writing"]["durationSeconds"] = 9;
       p["sections"]["speaking"]["part1"] = Json::array({"Fine?", ""});
       p["sections"]["speaking"].erase("cueCard");
     },
     "id: Invalid input\n"
     "test: Invalid input\n"
     "module: Invalid input\n"
     "sections.listening.paper.parts[0].groups[0].questions[1].n: Invalid input\n"
     "sections.listening.key.answers.3[1]: Answer must not be blank\n"
     "sections.reading.key.answers.x: Invalid input\n"
     "sections.writing.durationSeconds: Invalid input\n"
     "sections.writing.tasks: Invalid input\n"
     "sections.speaking.part1[1]: Invalid input\n"
     "sections.speaking.cueCard: Invalid input"},
    {"reading paper of the listening type",
     [](Json& p) { p["sections"]["reading"]["paper"] = gapPaper("listening", 13); },
     "reading: paper type does not match section"},
    {"listening key without 7 and 12",
     [](Json& p) {
       // The second argument lists the questions left without an answer, and one message names
       // them all.
       p["sections"]["listening"]["key"] = gapKey(40, {7, 12});
     },
     "listening: missing answers for 7, 12. Complete the key before saving or starting a scored test."},
    // Answers are looked up under the plain decimal number only.
    {"an answer under 07 does not answer 7",
     [](Json& p) {
       auto& answers = p["sections"]["reading"]["key"]["answers"];
       answers.erase("7");
       // The schema lets "07" through, so the fault shows up as a missing answer to question 7.
       answers["07"] = "word7";
     },
     "reading: missing answers for 7. Complete the key before saving or starting a scored test."},
    {"reading is reported before listening",
     [](Json& p) {
       // Both sections are at fault, but only the reading message comes back: validation stops at
       // the first failing section.
       p["sections"]["listening"]["paper"]["type"] = "reading";
       p["sections"]["reading"]["key"] = gapKey(13, {1});
     },
     "reading: missing answers for 1. Complete the key before saving or starting a scored test."},
    {"missing answers come before lint errors",
     [](Json& p) {
       // A missing passage is a lint error, as the last case shows, but it stays unreported while
       // answer 13 is missing.
       p["sections"]["reading"]["paper"]["parts"][0].erase("passage");
       p["sections"]["reading"]["key"] = gapKey(13, {13});
     },
     "reading: missing answers for 13. Complete the key before saving or starting a scored test."},
    {"lint errors, one per line",
     [](Json& p) {
       Json& parts = p["sections"]["reading"]["paper"]["parts"];
       parts[0].erase("passage");
       // Copied after the passage was erased, so both parts lack one and each gets its own line.
       parts.push_back(parts[0]);
       parts[1]["part"] = 2;
       parts[1]["groups"][0]["questions"] = Json::array({{{"n", 14}, {"prompt", ""}}});
       // The key has to grow to 14 with the added question. With 13 answers the missing-answer
       // check would fail first and no lint error would be reached.
       p["sections"]["reading"]["key"] = gapKey(14);
     },
     "Question 14 is a gap with no \"prompt\" and no {{14}} placeholder in the group body — it would render "
     "nothing.\nReading part 1 has no \"passage\".\nReading part 2 has no \"passage\"."},
};

TEST_F(PackageValidation, FailsWithTheFirstFaultInItsOrder) {
  ASSERT_TRUE(call("validatePackage", {{"value", fullPackage()}}).ok());
  for (const Case& c : kCases) {
    // Built anew for each case, so that one case's fault cannot leak into the next.
    Json value = fullPackage();
    c.change(value);
    Answer answer = call("validatePackage", {{"value", value}});
    EXPECT_EQ(answer.error(), std::string("Error: ") + c.message) << c.name;
  }
}

TEST_F(PackageValidation, FillsDefaultsDropsUnlistedFieldsAndIgnoresLintWarnings) {
  Json input = fullPackage();
  // Unlisted fields go in at three depths: the package, its sections and a writing task.
  input["origin"] = "bundle";
  input["sections"]["notes"] = "unlisted";
  input["sections"]["writing"]["tasks"][0]["hint"] = "unlisted";
  // Questions starting at 2 only give a warning.
  input["sections"]["reading"]["paper"]["parts"][0]["groups"][0]["questions"].erase(0);

  Json valid = value("validatePackage", {{"value", input}});
  EXPECT_FALSE(valid.contains("origin"));
  EXPECT_FALSE(valid["sections"].contains("notes"));
  // Comparing the whole section also shows that "hint" is gone. The default minWords depends on
  // the task's position: 150 for the first and 250 for the second.
  EXPECT_EQ(valid["sections"]["writing"],
            Json({{"title", "Writing"},
                  {"durationSeconds", 3600},
                  {"tasks",
                   {{{"prompt", "Describe the chart."}, {"image", "/demo/transport.svg"}, {"minWords", 150}},
                    {{"prompt", "Discuss both views."}, {"minWords", 250}}}}}));
  EXPECT_EQ(valid["sections"]["listening"]["paper"], gapPaper("listening", 40));
}

TEST_F(PackageValidation, APackageWithOnlySpeakingIsValid) {
  // Input and output are equal, so validation adds neither defaults to the speaking section nor
  // empty entries for the absent ones.
  EXPECT_EQ(value("validatePackage", {{"value", speakingPackage("talk")}}), speakingPackage("talk"));
}

}  // namespace
}  // namespace tavrin::testing
