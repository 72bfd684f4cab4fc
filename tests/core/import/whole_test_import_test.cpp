// A whole test put together from separate files: the assembly's order and
// every message of a file that cannot be placed, the check before import,
// the sections' review states and the details written into a prepared text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/json_reader.hpp"
#include "core/content/package.hpp"
#include "core/content/paper_schema.hpp"
#include "core/import/package_text.hpp"
#include "core/import/test_assembly.hpp"
#include "core/import/whole_test_import.hpp"
#include "tests/support/library_packages.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::import {
namespace {

using testing::gapKey;
using testing::gapPaper;

// Stands for a file whose section was recognised by its name: the section is both the assignment
// and the classifier's guess, and 0.95 is high enough that no review is asked for.
StagedFile textFile(const std::string& name, const std::string& section, const std::string& text,
                    double confidence = 0.95) {
  StagedFile file;
  file.name = name;
  file.section = section;
  file.classification = {section, confidence, "File name"};
  file.kind = StagedFile::Kind::Text;
  file.text = text;
  return file;
}

// The JSON is held as text, as it would be after reading the file, so the assembly has to parse it
// itself.
StagedFile jsonFile(const std::string& name, const std::string& section, const Json& json) {
  StagedFile file = textFile(name, section, json.dump(), 1);
  file.kind = StagedFile::Kind::Json;
  return file;
}

// The ref is made from the name, so a test can state it in advance: a.mp3 becomes asset:a.mp3.
// With the type left empty, the name's ending is what tells audio from images.
StagedFile mediaFile(const std::string& name, const std::string& section, int part, const std::string& type = "") {
  StagedFile file = textFile(name, section, "", 0.95);
  file.kind = StagedFile::Kind::Media;
  file.ref = "asset:" + name;
  file.type = type;
  file.part = part;
  return file;
}

// A section with paper and key together, which can serve inside a complete package or as a JSON
// file of its own.
Json objective(const std::string& type, int questions) {
  return Json{{"paper", gapPaper(type, questions)}, {"key", gapKey(questions)}};
}

Json wholePackage(const std::string& id, const Json& sections) { return testing::package(id, sections); }

// The assembly stores a paper in its validated form, so expectations have to go through the same
// validation and not use the raw fixture.
Json validPaper(const std::string& type, int questions) {
  return content::validatePaper(gapPaper(type, questions)).value;
}

Result<AssembledTest> assemble(const std::vector<StagedFile>& files, const TestDetails& details = {}) {
  testing::ManualTime time;
  Result<AssembledTest> assembled = assembleTestPackage(files, details, time);
  // ADD_FAILURE is used because the ASSERT macros return without a value and do not compile in a
  // function that returns one. The message is recorded here, where it is still at hand.
  if (!assembled.ok()) ADD_FAILURE() << "assembly failed: " << assembled.failure().message;
  return assembled;
}

std::string failureOf(const std::vector<StagedFile>& files) {
  testing::ManualTime time;
  Result<AssembledTest> assembled = assembleTestPackage(files, {}, time);
  // A test that assembles against expectation shows up as a mismatch with this word, not as an
  // error in reading a failure that is not there.
  return assembled.ok() ? "(assembled)" : assembled.failure().message;
}

// A passage line and one numbered question are enough for a Reading draft. Without the number, the
// assembly refuses the text, as one of the cases below shows.
const std::string kReadingText = "A passage.\n1. Where is it?";
const std::string kWritingText = "Task 1: Describe the chart.\nTask 2: Discuss.";

TEST(WholeTestAssembly, RefusesEveryFileItCannotPlace) {
  const Json paperAndKey = objective("listening", 2);
  // Holds Reading and nothing else, so Listening media added beside it have no section to go to.
  const Json packageFile = wholePackage("p-1", {{"reading", objective("reading", 2)}});
  const Json withWriting = wholePackage("p-1", {{"writing", testing::writingPaper()}});
  struct Case {
    const char* what;
    std::vector<StagedFile> files;
    std::string message;
  };
  // Where two files compete for one place, the later one is named: b.mp3 and b.png, not the a
  // files that were put there first. The package and section JSON come before the media in these
  // lists, and the expected messages name files by the names they were added under.
  const std::vector<Case> cases = {
      {"an unassigned file", {mediaFile("cover.png", "unknown", 1)}, "cover.png: choose a section or Ignore."},
      {"two complete packages left as shared",
       {jsonFile("a.json", "shared", packageFile), jsonFile("b.json", "shared", packageFile)},
       "Multiple complete metadata files were selected. Keep one or Ignore the others."},
      {"an answer key assigned to Writing",
       {textFile("w.txt", "writing", kWritingText), jsonFile("key.json", "writing", gapKey(2))},
       "writing: answer key must belong to Reading or Listening."},
      {"a Listening key with neither paper nor text",
       {jsonFile("reading.json", "reading", gapPaper("reading", 2)), jsonFile("key.json", "listening", gapKey(2))},
       "listening: answer key has no questions file."},
      {"a third Writing task",
       {jsonFile("p.json", "shared", withWriting), mediaFile("Part 3.jpg", "writing", 3)},
       "Part 3.jpg: Writing has only Tasks 1 and 2."},
      {"two recordings of Listening Part 1",
       {jsonFile("l.json", "listening", paperAndKey), mediaFile("a.mp3", "listening", 1),
        mediaFile("b.mp3", "listening", 1)},
       "b.mp3: Listening Part 1 has two staged audio files."},
      {"a paper of the other section",
       {jsonFile("x.json", "reading", gapPaper("listening", 2))},
       "x.json: paper type conflicts with assignment."},
      {"two keys for one section",
       {jsonFile("r.json", "reading", gapPaper("reading", 2)), jsonFile("k1.json", "reading", gapKey(2)),
        jsonFile("k2.json", "reading", gapKey(2))},
       "reading: multiple answer keys were selected."},
      {"two papers for one section",
       {jsonFile("r1.json", "reading", gapPaper("reading", 2)),
        jsonFile("r2.json", "reading", objective("reading", 2))},
       "reading: multiple structured papers were selected."},
      {"JSON that is no section",
       {jsonFile("x.json", "listening", Json{{"a", 1}})},
       "x.json: JSON is not a supported section or answer key."},
      {"a shared medium",
       {jsonFile("p.json", "shared", packageFile), mediaFile("x.png", "shared", 1)},
       "x.png: shared media cannot be attached. Assign its section or Ignore."},
      {"a medium of a missing section",
       {jsonFile("p.json", "shared", packageFile), mediaFile("a.mp3", "listening", 1)},
       "a.mp3: listening section is missing."},
      {"audio for Reading",
       {jsonFile("p.json", "shared", packageFile), mediaFile("a.mp3", "reading", 1)},
       "a.mp3: audio can only attach to Listening in the current test format."},
      {"audio told by its type only",
       {jsonFile("p.json", "shared", packageFile), mediaFile("recording", "reading", 1, "audio/mpeg")},
       "recording: audio can only attach to Listening in the current test format."},
      {"two images of one Writing task",
       {jsonFile("p.json", "shared", withWriting), mediaFile("a.png", "writing", 1), mediaFile("b.png", "writing", 1)},
       "b.png: Writing Task 1 has two images."},
      {"two images of one Reading part",
       {jsonFile("p.json", "shared", packageFile), mediaFile("a.png", "reading", 1), mediaFile("b.png", "reading", 1)},
       "b.png: reading Part 1 has two images."},
      {"an image of a part the paper lacks",
       {jsonFile("p.json", "shared", packageFile), mediaFile("p2.png", "reading", 2)},
       "p2.png: reading Part 2 is missing."},
      {"an image for Speaking",
       {jsonFile("p.json", "shared", wholePackage("p-1", {{"speaking", testing::speakingPaper()}})),
        mediaFile("s.png", "speaking", 1)},
       "s.png: Speaking media is not supported by the current test format."},
      {"a Reading text without a numbered question",
       {textFile("reading.txt", "reading", "Only a passage.")},
       "No numbered questions found. Add question lines such as \u201C1. Question text\u201D, or edit/import "
       "structured JSON. No questions were invented."},
      {"a complete package that fails validation",
       {jsonFile("p.json", "shared", wholePackage("p-1", Json::object()))},
       "At least one section is required."},
  };
  // EXPECT lets the remaining cases run after one fails, and the label tells which it was.
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.files), c.message) << c.what;
}

TEST(WholeTestAssembly, StructuredJsonWinsOverExtractedTextOfTheSameSection) {
  // The text comes first in the list and still gives way, so the choice does not rest on the order
  // of adding. Paper and key arrive in separate files and are joined into one section.
  AssembledTest assembled = assemble({textFile("reading.txt", "reading", kReadingText),
                                      jsonFile("reading.json", "reading", gapPaper("reading", 2)),
                                      jsonFile("reading_answers.json", "reading", gapKey(2))})
                                .value();
  EXPECT_EQ(assembled.package["sections"]["reading"]["paper"], validPaper("reading", 2));
  // The key is compared with the raw fixture, unlike the paper, which is compared in its validated
  // form.
  EXPECT_EQ(assembled.package["sections"]["reading"]["key"], gapKey(2));
  // The count covers the extracted texts that were passed over, here reading.txt, and leaves out
  // the two JSON files.
  EXPECT_EQ(assembled.warnings,
            std::vector<std::string>{
                "reading: structured JSON takes precedence over extracted text. Check 1 source file(s)."});
}

TEST(WholeTestAssembly, TakesOnlyTheSectionsOfACompletePackageAndDraftsWhatItLacks) {
  Json packageFile = wholePackage("their-id", {{"reading", objective("reading", 2)}});
  packageFile["book"] = "Their book";
  // In order: book, test number, title and module. Each differs from what the package file says or
  // is stated outright, so the checks below show whose values were taken.
  TestDetails details{"My book", 3, "Mine", "General Training"};
  AssembledTest assembled =
      assemble({textFile("writing.pdf", "writing", kWritingText), jsonFile("metadata.json", "shared", packageFile),
                textFile("notes.txt", "shared", "Notes")},
               details)
          .value();
  const Json& package = assembled.package;
  // The package gives its sections but not its identity. A new id is made and the details passed
  // in replace the package's own.
  EXPECT_NE(package["id"], "their-id");
  EXPECT_EQ(package["book"], "My book");
  EXPECT_EQ(package["test"], 3);
  EXPECT_EQ(package["title"], "Mine");
  EXPECT_EQ(package["module"], "General Training");
  // Sections are taken over as validation leaves them, hence the comparison with the validated
  // package and not with the file.
  EXPECT_EQ(package["sections"]["reading"], content::validatePackage(packageFile).value()["sections"]["reading"]);
  // The "Task 1:" and "Task 2:" labels mark where a prompt begins and are cut from it.
  EXPECT_EQ(package["sections"]["writing"]["tasks"][0]["prompt"], "Describe the chart.");
  // The warning about the shared notes also stands before the one about the Writing draft, though
  // writing.pdf was first in the list: shared files are dealt with before texts are drafted.
  EXPECT_EQ(package["sections"]["writing"]["tasks"][1]["prompt"], "Discuss.");
  // The complete package comes first even when it was added later.
  EXPECT_EQ(assembled.warnings,
            (std::vector<std::string>{
                "notes.txt: shared text is not assigned to a section. Edit structured JSON if needed.",
                "writing: extracted text is a draft. Check all questions, answers, passages and task boundaries."}));

  // Now the package has Writing of its own, so the same text that was drafted above has to be
  // passed over.
  packageFile["sections"]["writing"] = testing::writingPaper();
  AssembledTest kept =
      assemble({jsonFile("metadata.json", "shared", packageFile), textFile("writing.pdf", "writing", kWritingText),
                textFile("writing2.pdf", "writing", kWritingText)})
          .value();
  EXPECT_EQ(kept.package["sections"]["writing"]["tasks"][0]["prompt"], "Describe the chart.");
  // The first prompt is the same in the package and in the extracted text, so it cannot tell them
  // apart. The title is the fixture's own and shows that the package's section was kept.
  EXPECT_EQ(kept.package["sections"]["writing"]["title"], "Test 1: Essays");
  EXPECT_EQ(kept.warnings, std::vector<std::string>{"writing: structured JSON takes precedence over extracted text. "
                                                    "Check 2 source file(s)."});
}

TEST(WholeTestAssembly, JoinsTextsOfOneSectionAndDraftsInTheOrderTheyCame) {
  // The two Writing texts are not next to each other. They must still be put together before
  // drafting, as each holds just one of the two tasks.
  AssembledTest assembled =
      assemble({textFile("w.txt", "writing", "Task 1: A."), textFile("r.txt", "reading", "P.\n1. Q?"),
                textFile("w2.txt", "writing", "Task 2: B."), mediaFile("x.png", "ignore", 1)})
          .value();
  EXPECT_EQ(assembled.package["sections"]["writing"]["tasks"][0]["prompt"], "A.");
  EXPECT_EQ(assembled.package["sections"]["writing"]["tasks"][1]["prompt"], "B.");
  // One warning for each drafted section, not for each file: three texts were used but Writing is
  // drafted once.
  EXPECT_EQ(assembled.warnings.size(), 2u);
  // Writing leads because its first file came before the Reading one. The usual order of sections,
  // with Reading first, plays no part.
  EXPECT_TRUE(assembled.warnings[0].starts_with("writing: extracted text is a draft."));
  EXPECT_TRUE(assembled.warnings[1].starts_with("reading: extracted text is a draft."));
  // An ignored file's medium is not named for the save, so nothing would keep it on the package's
  // account.
  EXPECT_TRUE(assembled.stagedMedia.empty());
}

TEST(WholeTestAssembly, AttachesMediaInTheOrderAddedAndNamesThemForTheSave) {
  // The paper already has recordings for Parts 1 and 3, which lets the test tell replacing an
  // entry from adding one.
  Json listening = objective("listening", 2);
  listening["paper"]["audio"] =
      Json::array({{{"part", 1}, {"url", "/demo/part1.m4a"}}, {{"part", 3}, {"url", "/demo/part3.m4a"}}});
  Json packageFile = wholePackage("p-1", {{"reading", objective("reading", 2)}, {"writing", testing::writingPaper()}});
  // A paper with its key is taken as it is, unchecked until the preview.
  AssembledTest assembled =
      assemble({mediaFile("Listening Part 3.mp3", "listening", 3), mediaFile("chart.png", "writing", 2),
                mediaFile("map.png", "reading", 1), mediaFile("cover.png", "ignore", 1),
                jsonFile("metadata.json", "shared", packageFile), jsonFile("listening.json", "listening", listening)})
          .value();
  // Bound by reference to the assembled package, which outlives it in this test.
  const Json& sections = assembled.package["sections"];
  // A staged recording replaces the address of the entry with its part number. Part 3 now points
  // to the staged file, Part 1 keeps its own, and no second entry for Part 3 appears.
  EXPECT_EQ(
      sections["listening"]["paper"]["audio"],
      Json::array({{{"part", 1}, {"url", "/demo/part1.m4a"}}, {{"part", 3}, {"url", "asset:Listening Part 3.mp3"}}}));
  // Part numbers count from 1 and the task list from 0, so the file given as part 2 goes to
  // tasks[1] and tasks[0] stays without an image.
  EXPECT_EQ(sections["writing"]["tasks"][1]["image"], "asset:chart.png");
  EXPECT_FALSE(sections["writing"]["tasks"][0].contains("image"));
  // A Reading image is hung on the first question group of its part, and the file's name serves as
  // its alternative text.
  EXPECT_EQ(sections["reading"]["paper"]["parts"][0]["groups"][0]["image"], "asset:map.png");
  EXPECT_EQ(sections["reading"]["paper"]["parts"][0]["groups"][0]["imageAlt"], "map.png");
  // The refs keep the order in which the files were added, not the order of the sections. The
  // ignored cover.png is missing from the list.
  EXPECT_EQ(assembled.stagedMedia,
            (std::vector<std::string>{"asset:Listening Part 3.mp3", "asset:chart.png", "asset:map.png"}));
}

// The cover is the one file nobody has placed and is put last, where a test can reach it with
// back(). The answer key covers Reading alone, so the Listening draft made from "1. Name?" has no
// answer.
std::vector<StagedFile> firstExamplePick() {
  StagedFile cover = mediaFile("cover.png", "unknown", 1);
  cover.classification = {"unknown", 0, "No section clue"};
  return {textFile("reading.pdf", "reading", kReadingText), jsonFile("reading_answers.json", "reading", gapKey(1)),
          textFile("listening.pdf", "listening", "1. Name?"), mediaFile("Listening Part 2.mp3", "listening", 2), cover};
}

// With an empty text the package is assembled from the files. Otherwise the text is taken as the
// prepared package and the media list says what was staged for it. "Kept" stands for the warnings
// of an earlier assembly.
Result<PreparedImport> prepare(const std::vector<StagedFile>& files, const std::string& text = "",
                               std::vector<std::string> media = {}) {
  testing::ManualTime time;
  return prepareTestImport(files, {}, text, std::move(media), {"Kept"}, time);
}

TEST(WholeTestImport, WaitsForEveryFileToBeAssignedWithConfidence) {
  std::vector<StagedFile> files = firstExamplePick();
  // The review comes before the assembly, which would have refused the same file with other words:
  // "choose a section or Ignore".
  EXPECT_EQ(prepare(files).failure().message, "cover.png: classification needs review. Assign a section or Ignore.");
  // Ignoring counts as an answer, so the cover no longer holds up the import.
  files.back().section = "ignore";
  files.back().manuallyAssigned = true;
  // Past the review, the drafted Listening paper still lacks its answers.
  EXPECT_EQ(prepare(files).failure().message,
            "listening: missing answers for 1. Complete the key before saving or starting a scored test.");

  // The section is known here but the classifier was not sure of it: 0.65 is too low to go through
  // unconfirmed.
  StagedFile track = mediaFile("track1.mp3", "listening", 1);
  track.classification = {"listening", 0.65, "Audio or transcript; confirm section"};
  std::vector<StagedFile> audio = {jsonFile("l.json", "listening", objective("listening", 1)), track};
  EXPECT_EQ(prepare(audio).failure().message, "track1.mp3: classification needs review. Assign a section or Ignore.");
  testing::ManualTime time;
  // The assembly itself does not look at confidence. The same files assemble while preparing them
  // is refused, so a caller that skips prepareTestImport gets no such check.
  EXPECT_TRUE(assembleTestPackage(audio, {}, time).ok());
  // An assignment by hand outweighs the low confidence, which is left at 0.65.
  audio.back().manuallyAssigned = true;
  PreparedImport prepared = prepare(audio).value();
  EXPECT_EQ(prepared.stagedMedia, std::vector<std::string>{"asset:track1.mp3"});
  // The text to be saved is written from the preview, so what was shown and what is stored cannot
  // differ.
  EXPECT_EQ(prepared.packageText, packageText(prepared.preview));
  EXPECT_EQ(prepared.preview["sections"]["listening"]["paper"]["audio"],
            Json::array({{{"part", 1}, {"url", "asset:track1.mp3"}}}));
}

TEST(WholeTestImport, UsesThePreparedTextAsEditedAndChecksItsMedia) {
  std::vector<StagedFile> files = {jsonFile("l.json", "listening", objective("listening", 1)),
                                   mediaFile("Part 1.mp3", "listening", 1)};
  AssembledTest assembled = assemble(files).value();
  std::string text = packageText(assembled.package);
  // The text and the media list come from the same assembly and must be handed over together,
  // since each staged ref is looked for in the text.
  PreparedImport prepared = prepare(files, text, assembled.stagedMedia).value();
  // The text comes back unchanged, character for character, so an edit is kept as it was typed.
  EXPECT_EQ(prepared.packageText, text);
  // Nothing is assembled again when a text is given, so the earlier warnings are passed on and no
  // new ones join them.
  EXPECT_EQ(prepared.warnings, std::vector<std::string>{"Kept"});

  Json edited = assembled.package;
  // The edit points Part 1 at another recording while the media list still names the staged one.
  // Going on would save a file that no section uses, so the import stops and names its ref.
  edited["sections"]["listening"]["paper"]["audio"] = Json::array({{{"part", 1}, {"url", "/demo/part1.m4a"}}});
  EXPECT_EQ(prepare(files, packageText(edited), assembled.stagedMedia).failure().message,
            "asset:Part 1.mp3: staged media is not attached in the edited JSON.");
  // The JSON reader's own message is passed on. It is asked for here and not spelled out, so the
  // check holds whatever its wording.
  EXPECT_EQ(prepare(files, "{", {}).failure().message, readJson("{").failure().message);
}

TEST(WholeTestImport, ReviewsEachSectionFromItsFilesAndThePreparedPackage) {
  // Turns each review into "section status", which lets a single comparison cover the statuses and
  // their order: reading, listening, writing, speaking.
  auto statuses = [](const std::vector<StagedFile>& files, const std::string& text) {
    std::vector<std::string> found;
    for (const SectionReview& review : reviewSections(files, text))
      found.push_back(review.section + " " + review.status);
    return found;
  };
  // The default 0.95 would count as sure, so the confidence is lowered to put this row up for
  // review.
  StagedFile track = mediaFile("track1.mp3", "listening", 1);
  track.classification.confidence = 0.65;
  std::string prepared = packageText(wholePackage("p", {{"writing", testing::writingPaper()}}));
  // Each section gets its status another way: Reading from a sure file, even one with empty text,
  // Listening from an unsure one, Writing from the prepared package although no file was added for
  // it, and Speaking from neither.
  EXPECT_EQ(statuses({textFile("reading.pdf", "reading", ""), track}, prepared),
            (std::vector<std::string>{"reading Ready", "listening Needs review", "writing Ready", "speaking Missing"}));
  track.manuallyAssigned = true;
  // A half-typed text adds no sections, so Writing falls back to Missing, but it does not disturb
  // the statuses that come from files. Listening is Ready now that it was assigned by hand.
  EXPECT_EQ(statuses({track}, "{ not yet JSON"),
            (std::vector<std::string>{"reading Missing", "listening Ready", "writing Missing", "speaking Missing"}));
}

TEST(WholeTestImport, NeedsReviewOnlyForUnassignedOrUnsureAutomaticRows) {
  StagedFile file = mediaFile("x.png", "unknown", 1);
  EXPECT_TRUE(needsReview(file));
  file.manuallyAssigned = true;
  // Marking the row as assigned does not help while its section is still unknown: there is nothing
  // to import it into.
  EXPECT_TRUE(needsReview(file));
  file.section = "ignore";
  file.manuallyAssigned = false;
  file.classification.confidence = 0;
  // An ignored row passes even at confidence 0 and without a choice by hand, since it will not be
  // used.
  EXPECT_FALSE(needsReview(file));
  file.section = "listening";
  EXPECT_TRUE(needsReview(file));
  file.classification.confidence = 0.8;
  // 0.8 is enough for an automatic assignment, while 0.65 in the tests above was not.
  EXPECT_FALSE(needsReview(file));
}

TEST(TestDetails, ComeFromACompletePackageAndAreWrittenIntoThePreparedText) {
  // A package without sections would fail validation, yet its details can be read: they are taken
  // without checking the rest.
  Json packageFile = wholePackage("p", Json::object());
  packageFile["module"] = "General Training";
  TestDetails read = detailsOfPackage(packageFile);
  EXPECT_EQ(toJson(read),
            Json({{"book", "Quellmoor Borvan 7"}, {"test", 2}, {"title", "Test 2"}, {"module", "General Training"}}));
  // Each field here is unusable in its own way: a number for the book, a string for the test
  // number, a null title and a module in the wrong letter case. Each falls back to its default by
  // itself, and nothing is converted, so "2" does not become 2.
  TestDetails defaults =
      detailsOfPackage(Json{{"book", 7}, {"test", "2"}, {"title", nullptr}, {"module", "general training"}});
  EXPECT_EQ(toJson(defaults), toJson(TestDetails{}));

  std::string text = packageText(wholePackage("p", Json::object()));
  // The result is parsed again before it is checked, so the test does not depend on the text's
  // layout. The id shows that fields other than the four details are left alone.
  Json rewritten = readJson(withDetails(text, {"New book", 4, "New title", "Academic"})).value();
  EXPECT_EQ(rewritten["book"], "New book");
  EXPECT_EQ(rewritten["test"], 4);
  EXPECT_EQ(rewritten["title"], "New title");
  EXPECT_EQ(rewritten["id"], "p");
  // Text that is not yet valid JSON is handed back as it is. Changing a detail while the text is
  // half typed therefore loses nothing of it, and an empty text stays empty.
  EXPECT_EQ(withDetails("{ half", {}), "{ half");
  EXPECT_EQ(withDetails("", {}), "");
}

}  // namespace
}  // namespace tavrin::import
