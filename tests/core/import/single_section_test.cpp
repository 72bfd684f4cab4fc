// The Single section mode's rules on the package text: JSON source files,
// drafts merged in, local media attached and the check before saving. Each
// case gives the package before, what is applied, and the exact package or
// message after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/json_reader.hpp"
#include "core/content/package.hpp"
#include "core/content/paper_schema.hpp"
#include "core/import/draft_merge.hpp"
#include "core/import/json_source.hpp"
#include "core/import/media_attachment.hpp"
#include "core/import/package_preview.hpp"
#include "core/import/package_text.hpp"
#include "core/import/section_draft.hpp"
#include "tests/support/library_packages.hpp"

namespace tavrin::import {
namespace {

using testing::gapKey;
using testing::gapPaper;

// The key a section gets when its paper comes without one. Json::object() makes answers an empty
// object; empty braces there would give null.
Json emptyKey() { return Json{{"formatVersion", 1}, {"answers", Json::object()}}; }
// Returns the paper as validation leaves it. Expected results use this form, while the files under
// test are dumped straight from gapPaper, because an applied paper is stored as validated.
Json validPaper(const std::string& type, int questions) {
  return content::validatePaper(gapPaper(type, questions)).value;
}
// The id is fixed, so the packages before and after a step differ in their sections alone.
Json withSections(const Json& sections) { return testing::package("p-1", sections); }
// Both the inputs and the expected outputs are written through this, which lets the tests compare
// whole package texts as strings.
std::string textOf(const Json& sections) { return packageText(withSections(sections)); }
// Gives the JSON reader's own message, so the tests need not spell out its wording. It asks for
// the failure straight away and is meant only for text that readJson rejects.
std::string readerMessage(const std::string& text) { return readJson(text).failure().message; }

TEST(PackageText, IndentsByTwoBlanksAndReadsBackOnlyObjects) {
  // An array with an item is spread over lines, while an empty object stays as {} on its own line.
  EXPECT_EQ(packageText(Json{{"a", Json::array({1})}, {"b", Json::object()}}),
            "{\n  \"a\": [\n    1\n  ],\n  \"b\": {}\n}");
  // An array is valid JSON but no package, so the failure comes from the check on the root and not
  // from the reader. Broken text, in the next check, passes on the reader's message unchanged.
  EXPECT_EQ(readPackageText("[1]").failure().message, "(root): Invalid input");
  EXPECT_EQ(readPackageText("{").failure().message, readerMessage("{"));
  EXPECT_EQ(readPackageText(" {\"x\": 1} ").value(), Json({{"x", 1}}));
}

// One call of applyJsonSource with its expected end. A message that is not empty marks a failure
// row; such rows fill the kind and both "after" members with empty values, which the loop does not
// read.
struct JsonSourceCase {
  const char* what;
  std::string package;
  std::string file;
  const char* section;
  // On success: the kind, the section after and the package's sections after.
  JsonSourceKind kind;
  const char* sectionAfter;
  Json sectionsAfter;
  // On failure: the message.
  std::string message = "";
};

TEST(JsonSource, AppliesPackagesPapersAndKeys) {
  const Json listeningPaper = validPaper("listening", 3);
  const Json readingPaper = validPaper("reading", 2);
  // Serves both as the key a section already holds and as the key file being applied, so the row
  // that keeps a key and the row that replaces one end in the same section.
  const Json heldKey = gapKey(2);
  const Json reading = {{"paper", readingPaper}, {"key", heldKey}};
  const Json wholePackage = testing::readingPackage("whole", 2);
  // A paper names its own section, so its type overrides the chosen one: a reading paper applied
  // while "writing" is chosen ends with "reading" chosen. Its questions are replaced, here nine by
  // two, but the held key stays. A key names no section and goes to the chosen one, which must
  // already have its questions. Writing and Speaking take no key, so there the file counts as an
  // unknown format.
  const JsonSourceCase cases[] = {
      {"a question paper becomes its section with an empty key, and is chosen",
       textOf(Json::object()),
       gapPaper("listening", 3).dump(),
       "reading",
       JsonSourceKind::Paper,
       "listening",
       {{"listening", {{"paper", listeningPaper}, {"key", emptyKey()}}}}},
      {"a paper keeps the key its section holds",
       textOf({{"reading", {{"paper", gapPaper("reading", 9)}, {"key", heldKey}}}}),
       gapPaper("reading", 2).dump(),
       "writing",
       JsonSourceKind::Paper,
       "reading",
       {{"reading", reading}}},
      {"a key replaces the chosen section's key",
       textOf({{"reading", {{"paper", readingPaper}, {"key", emptyKey()}}}}),
       heldKey.dump(),
       "reading",
       JsonSourceKind::Key,
       "reading",
       {{"reading", reading}}},
      {"a key leaves the other sections alone",
       textOf({{"reading", reading}, {"listening", {{"paper", listeningPaper}, {"key", emptyKey()}}}}),
       gapKey(3).dump(),
       "listening",
       JsonSourceKind::Key,
       "listening",
       {{"reading", reading}, {"listening", {{"paper", listeningPaper}, {"key", gapKey(3)}}}}},
      {"a key before its questions",
       textOf({{"listening", {{"paper", listeningPaper}, {"key", emptyKey()}}}}),
       heldKey.dump(),
       "reading",
       {},
       "",
       {},
       "Load questions first, then the answer key."},
      {"a key while Writing is chosen",
       textOf({{"reading", reading}}),
       heldKey.dump(),
       "writing",
       {},
       "",
       {},
       "JSON does not match metadata, questions, or answer-key format."},
      {"a key while Speaking is chosen",
       textOf({{"reading", reading}}),
       heldKey.dump(),
       "speaking",
       {},
       "",
       {},
       "JSON does not match metadata, questions, or answer-key format."},
      {"some other object",
       textOf(Json::object()),
       R"({"title": "Notes"})",
       "reading",
       {},
       "",
       {},
       "JSON does not match metadata, questions, or answer-key format."},
      {"a paper of another format version",
       textOf(Json::object()),
       [&] {
         Json paper = gapPaper("reading", 1);
         // The type is still "reading", so the version alone keeps this from being taken as a
         // paper.
         paper["formatVersion"] = 3;
         return paper.dump();
       }(),
       "reading",
       {},
       "",
       {},
       "JSON does not match metadata, questions, or answer-key format."},
      {"formatVersion \"2\" as text is no package",
       textOf(Json::object()),
       R"({"formatVersion": "2", "sections": {}})",
       "reading",
       {},
       "",
       {},
       "JSON does not match metadata, questions, or answer-key format."},
      {"a whole package that fails validation",
       textOf(Json::object()),
       testing::package("bad", Json::object()).dump(),
       "reading",
       {},
       "",
       {},
       "At least one section is required."},
      {"a file that is not JSON",
       textOf(Json::object()),
       "{\"formatVersion\": 1,",
       "reading",
       {},
       "",
       {},
       readerMessage("{\"formatVersion\": 1,")},
      {"package text that is not JSON", "{", gapPaper("reading", 1).dump(), "reading", {}, "", {}, readerMessage("{")},
  };
  for (const JsonSourceCase& c : cases) {
    SCOPED_TRACE(c.what);
    Result<JsonSourceOutcome> outcome = applyJsonSource(c.package, c.file, c.section);
    // Failure rows stop here, since there is no outcome to read from a failed result.
    if (!c.message.empty()) {
      ASSERT_FALSE(outcome.ok());
      EXPECT_EQ(outcome.failure().message, c.message);
      continue;
    }
    ASSERT_TRUE(outcome.ok()) << outcome.failure().message;
    EXPECT_EQ(outcome.value().kind, c.kind);
    EXPECT_EQ(outcome.value().section, c.sectionAfter);
    // Compares the exact text, so the indentation and the order of members count as well as the
    // values.
    EXPECT_EQ(outcome.value().packageText, textOf(c.sectionsAfter));
  }
}

// A whole package is the one kind of file that does not need the current text. The text here is
// not JSON and still causes no failure, whereas a paper applied to "{" fails with the reader's
// message in the table above.
TEST(JsonSource, AWholePackageReplacesTheTextUnreadAsValidated) {
  Json file = testing::readingPackage("whole", 2);
  // A member that validation does not know, put in to show that the validated package is stored
  // and not the file as it came.
  file["unlisted"] = true;
  // A version written as 2.0 still counts as the number 2. The text "2" does not, as a row of the
  // table above shows.
  file["formatVersion"] = 2.0;
  Result<JsonSourceOutcome> outcome = applyJsonSource("not even JSON", file.dump(), "speaking");
  ASSERT_TRUE(outcome.ok()) << outcome.failure().message;
  EXPECT_EQ(outcome.value().kind, JsonSourceKind::Package);
  // The chosen section stays as it was, even though the package holds Reading and no Speaking.
  EXPECT_EQ(outcome.value().section, "speaking");
  Json read = readJson(outcome.value().packageText).value();
  EXPECT_FALSE(read.contains("unlisted"));
  EXPECT_EQ(read["id"], "whole");
  // Reading the text and writing it again changes nothing, so it is already in packageText's
  // layout.
  EXPECT_EQ(outcome.value().packageText, packageText(read));
}

TEST(JsonSource, SectionsMissingFromAHandEditArePutBack) {
  // A package from which "sections" was removed by hand. Applying a paper has to create that
  // object before it can add the section to it.
  Json bare = {{"formatVersion", 2}, {"id", "x"}};
  Result<JsonSourceOutcome> outcome = applyJsonSource(packageText(bare), gapPaper("reading", 1).dump(), "reading");
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(readJson(outcome.value().packageText).value()["sections"]["reading"]["key"], emptyKey());
}

TEST(DraftMerge, ReplacesOneSectionWholeAndKeepsTheOthers) {
  const Json writing = testing::writingPaper();
  // Reading starts with a filled key and Writing stands beside it, so the test can tell a section
  // replaced whole from one merged member by member.
  std::string before =
      textOf({{"reading", {{"paper", validPaper("reading", 2)}, {"key", gapKey(2)}}}, {"writing", writing}});
  // The first line becomes the passage, and the two numbered lines become questions 1 and 2.
  Result<std::string> merged = mergeSectionDraft(before, "A passage.\n1. Where?\n2. When?", "reading");
  ASSERT_TRUE(merged.ok()) << merged.failure().message;
  Json sections = readJson(merged.value()).value()["sections"];
  EXPECT_EQ(sections["writing"], writing);
  // Unlike a paper applied from a JSON file, which keeps the held key, a draft brings its own
  // empty key and the old answers go.
  EXPECT_EQ(sections["reading"]["key"], emptyKey());
  EXPECT_EQ(sections["reading"]["paper"]["parts"][0]["passage"]["paragraphs"][0]["text"], "A passage.");
  EXPECT_EQ(merged.value(), packageText(readJson(merged.value()).value()));
  // Drafted answers are gone, so the package no longer passes.
  EXPECT_EQ(previewPackage(merged.value(), {}).failure().message,
            content::validatePackage(readJson(merged.value()).value()).failure().message);
}

// The failures come from two steps: reading the package text and drafting the source. Each call
// has a fault in just one of them, so the order of the steps is not fixed here.
TEST(DraftMerge, FailsWithTheReadersAndTheDraftsMessages) {
  EXPECT_EQ(mergeSectionDraft("{", "1. Q", "reading").failure().message, readerMessage("{"));
  EXPECT_EQ(mergeSectionDraft(textOf(Json::object()), " \n ", "writing").failure().message,
            "Add or extract source text first.");
  EXPECT_EQ(mergeSectionDraft(textOf(Json::object()), "No numbers", "listening").failure().message,
            std::string(kNoNumberedQuestionsMessage));
}

// The file name is made from the part number, but the expected audio entries hold just the part
// and the reference.
LocalMedia audio(int part, const std::string& ref) {
  return {"part" + std::to_string(part) + ".mp3", ref, LocalMedia::Kind::Audio, part};
}
// The name matters here: readingWithImage expects this same "chart.png" as the alternative text.
LocalMedia image(int part, const std::string& ref) { return {"chart.png", ref, LocalMedia::Kind::Image, part}; }

// The sections and media go in with the chosen section. A message that is not empty marks a
// failure row, and its "after" member is then left unread.
struct MediaCase {
  const char* what;
  Json sections;
  const char* section;
  std::vector<LocalMedia> media;
  // The sections after, or the message.
  Json after;
  std::string message = "";
};

// Wraps the given recordings in a paper with two questions in its first part. Further parts copy
// the groups of part 1, question numbers included; that is enough here because these packages are
// attached to but not previewed.
Json listeningWith(const Json& audioList, int parts = 1) {
  Json paper = gapPaper("listening", 2);
  paper["audio"] = audioList;
  for (int p = 2; p <= parts; ++p) paper["parts"].push_back({{"part", p}, {"groups", paper["parts"][0]["groups"]}});
  return {{"paper", paper}, {"key", gapKey(2)}};
}

// The image belongs to the first group of the part, not to the part itself, and the file's name
// becomes its alternative text.
Json readingWithImage(const std::string& ref) {
  Json paper = gapPaper("reading", 2);
  paper["parts"][0]["groups"][0]["image"] = ref;
  paper["parts"][0]["groups"][0]["imageAlt"] = "chart.png";
  return {{"paper", paper}, {"key", gapKey(2)}};
}

// A null pointer leaves that task without an image. No alternative text is expected for Writing,
// unlike Reading.
Json writingWithImages(const char* task1, const char* task2) {
  Json writing = testing::writingPaper();
  if (task1 != nullptr) writing["tasks"][0]["image"] = task1;
  if (task2 != nullptr) writing["tasks"][1]["image"] = task2;
  return writing;
}

TEST(MediaAttachment, AttachesEachMediumWhereItsRulesSay) {
  const Json reading = {{"paper", gapPaper("reading", 2)}, {"key", gapKey(2)}};
  const Json oneRecording = Json::array({{{"part", 1}, {"url", "/old.mp3"}}});
  // In the first row the list holds parts 3 and 1. Audio for part 1 replaces its entry, audio for
  // part 2 is added, and the list ends as 1, 2, 3. That paper has a single part, so a recording's
  // part is not checked against the paper, while an image's part is. For Writing, part 2 means
  // Task 2 and part 3 falls to Task 1. Speaking is refused only once an image comes up, so an
  // empty list passes with it chosen.
  const MediaCase cases[] = {
      {"audio replaces its part's entry and the list is kept in part order",
       {{"listening",
         listeningWith(Json::array({{{"part", 3}, {"url", "/3.mp3"}}, {{"part", 1}, {"url", "/1.mp3"}}}))}},
       "speaking",
       {audio(1, "asset:a1"), audio(2, "asset:a2")},
       {{"listening", listeningWith(Json::array({{{"part", 1}, {"url", "asset:a1"}},
                                                 {{"part", 2}, {"url", "asset:a2"}},
                                                 {{"part", 3}, {"url", "/3.mp3"}}}))}}},
      {"audio without Listening",
       {{"reading", reading}},
       "listening",
       {audio(1, "asset:a1")},
       {},
       "Add Listening questions before associating audio."},
      {"a Writing image of part 2 goes to Task 2",
       {{"writing", testing::writingPaper()}},
       "writing",
       {image(2, "asset:i2")},
       {{"writing", writingWithImages(nullptr, "asset:i2")}}},
      {"a Writing image of part 3 goes to Task 1",
       {{"writing", testing::writingPaper()}},
       "writing",
       {image(3, "asset:i3")},
       {{"writing", writingWithImages("asset:i3", nullptr)}}},
      {"a Writing image without Writing",
       {{"reading", reading}},
       "writing",
       {image(1, "asset:i1")},
       {},
       "Add Writing first."},
      {"an image goes to the part's first group, named by its file",
       {{"reading", reading}},
       "reading",
       {image(1, "asset:i1")},
       {{"reading", readingWithImage("asset:i1")}}},
      {"an image of a part the paper lacks",
       {{"reading", reading}},
       "reading",
       {image(3, "asset:i3")},
       {},
       "Part 3 is missing. Edit the JSON part numbers first."},
      {"an image for a section that is not there",
       {{"reading", reading}},
       "listening",
       {image(1, "asset:i1")},
       {},
       "Part 1 is missing. Edit the JSON part numbers first."},
      {"an image with Speaking chosen",
       {{"reading", reading}},
       "speaking",
       {image(1, "asset:i1")},
       {},
       "Choose Writing, Reading or Listening to attach images."},
      {"audio is attached whatever section is chosen, images stop the list",
       {{"listening", listeningWith(oneRecording)}},
       "speaking",
       {audio(1, "asset:a1"), image(1, "asset:i1")},
       {},
       "Choose Writing, Reading or Listening to attach images."},
      {"no media changes nothing", {{"reading", reading}}, "speaking", {}, {{"reading", reading}}},
  };
  for (const MediaCase& c : cases) {
    SCOPED_TRACE(c.what);
    Result<std::string> attached = attachLocalMedia(textOf(c.sections), c.section, c.media);
    if (!c.message.empty()) {
      ASSERT_FALSE(attached.ok());
      // Attaching gives either the finished text or a message. In the row with audio followed by
      // an image under Speaking, the audio fits, but the caller gets no text that holds it.
      EXPECT_EQ(attached.failure().message, c.message);
      continue;
    }
    ASSERT_TRUE(attached.ok()) << attached.failure().message;
    EXPECT_EQ(attached.value(), textOf(c.after));
  }
}

// An entry is found by its part and replaced, not appended. The second run therefore gives the
// same text to the byte, although the media come with part 2 ahead of part 1.
TEST(MediaAttachment, AttachingTwiceChangesNothing) {
  std::vector<LocalMedia> media = {audio(2, "asset:a2"), audio(1, "asset:a1")};
  std::string once =
      attachLocalMedia(textOf({{"listening", listeningWith(Json::array(), 2)}}), "listening", media).value();
  EXPECT_EQ(attachLocalMedia(once, "listening", media).value(), once);
  EXPECT_EQ(attachLocalMedia("[", "listening", media).failure().message, readerMessage("["));
}

TEST(PackagePreview, ValidatesAndAddsNewWarningsOnce) {
  Json reading = {{"paper", gapPaper("reading", 2)}, {"key", gapKey(2)}};
  // The paper has questions 1 and 2, so this answer belongs to none. Validation lets it pass with
  // a warning, which the test also hands in as an earlier one.
  reading["key"]["answers"]["9"] = "extra";
  Json listeningPaper = gapPaper("listening", 2);
  // The questions are numbered 3 and 4, and the key below answers those numbers. The section is
  // then valid and gives just the warning about its first number.
  listeningPaper["parts"][0]["groups"][0]["questions"][0]["n"] = 3;
  listeningPaper["parts"][0]["groups"][0]["questions"][1]["n"] = 4;
  Json listening = {{"paper", listeningPaper}, {"key", {{"formatVersion", 1}, {"answers", {{"3", "a"}, {"4", "b"}}}}}};
  const std::string extra = "Answer key has question 9, which the questions file does not define.";
  // Warnings already shown go in as the second argument. They keep their order and lead the
  // result, "Earlier" is cut to one, and the warning about question 9 is not repeated when
  // validation raises it again.
  Result<PackagePreview> preview =
      previewPackage(textOf({{"listening", listening}, {"reading", reading}}), {"Earlier", extra, "Earlier"});
  ASSERT_TRUE(preview.ok()) << preview.failure().message;
  EXPECT_EQ(preview.value().warnings,
            (std::vector<std::string>{"Earlier", extra, "Questions start at 3 rather than 1."}));
  // The preview carries the package as validation returns it, not as the text had it.
  EXPECT_EQ(preview.value().package,
            content::validatePackage(withSections({{"listening", listening}, {"reading", reading}})).value());
}

TEST(PackagePreview, FailsWithTheReaderOrTheValidation) {
  EXPECT_EQ(previewPackage("{", {}).failure().message, readerMessage("{"));
  EXPECT_EQ(previewPackage(textOf(Json::object()), {}).failure().message, "At least one section is required.");
  // The expected message is taken from validatePackage, so this checks that the preview hands it
  // on unchanged, whatever its wording.
  Json unanswered = {{"reading", {{"paper", gapPaper("reading", 2)}, {"key", gapKey(2, {2})}}}};
  EXPECT_EQ(previewPackage(textOf(unanswered), {}).failure().message,
            content::validatePackage(withSections(unanswered)).failure().message);
}

}  // namespace
}  // namespace tavrin::import
