// Which section a source file belongs to: every named file of the
// importer's rules, JSON content before the name, and the order of the clues.
#include <gtest/gtest.h>

#include <string>

#include "core/import/source_classification.hpp"

namespace tavrin::import {
namespace {

// One source file as the classifier sees it: name, media type and parsed content, then the
// expected section, confidence and reason. The reason tells which clue decided, so a row fails
// when the right section is found by the wrong clue.
struct ClassificationCase {
  const char* name;
  const char* type;
  // The parsed content of a JSON file; "" for any other file.
  const char* json;
  const char* section;
  double confidence;
  const char* reason;
};

TEST(ClassifySourceFile, FollowsTheFirstClueThatApplies) {
  // It has no "section" or "type", and its module "Academic" is no section name, so all three JSON
  // clues pass and the metadata decides.
  const char* fullPackage = R"({"formatVersion": 2, "id": "t", "module": "Academic", "sections": {"reading": {}}})";
  // A clue with an unusable value is skipped, not treated as an error: with section "essay" and
  // type null, the module "Speaking" decides. The metadata clue needs the number 2 as version and
  // a "sections" value other than 0 or empty text. When JSON gives no clue, the file name is
  // tried, as with "reading.json" holding an array.
  const ClassificationCase cases[] = {
      {"Reading_answers.pdf", "application/pdf", "", "reading", 0.95, "File name"},
      {"listening-and-reading.docx", "", "", "unknown", 0.2, "Conflicting section names"},
      {"part1.mp3", "audio/mpeg", "", "listening", 0.65, "Audio or transcript; confirm section"},
      {"my audio.wav", "", "", "listening", 0.65, "Audio or transcript; confirm section"},
      {"transcript.txt", "text/plain", "", "listening", 0.65, "Audio or transcript; confirm section"},
      {"answers.txt", "text/plain", "", "unknown", 0.2, "Section not identified"},
      {"scan.png", "image/png", "", "unknown", 0, "No section clue"},
      {"paper.json", "application/json", R"({"type": "Reading"})", "reading", 1, "JSON type"},
      {"test.json", "application/json", fullPackage, "shared", 1, "Complete test metadata"},
      // The name is read without its folder and in lower case.
      {"Writing/notes.txt", "", "", "unknown", 0, "No section clue"},
      {"C:\\Speaking\\SPEAKING.TXT", "", "", "speaking", 0.95, "File name"},
      {"TRACK.MP3", "", "", "listening", 0.65, "Audio or transcript; confirm section"},
      {"audiobook.txt", "", "", "unknown", 0, "No section clue"},
      {"x.bin", "audio/ogg", "", "listening", 0.65, "Audio or transcript; confirm section"},
      {"Part4.pdf", "", "", "unknown", 0.2, "Section not identified"},
      {"part5.pdf", "", "", "unknown", 0, "No section clue"},
      // JSON: section, then type, then module; then a package's metadata.
      {"a.json", "", R"({"section": "WRITING", "type": "reading"})", "writing", 1, "JSON section"},
      {"a.json", "", R"({"section": "essay", "type": null, "module": "Speaking"})", "speaking", 1, "JSON module"},
      {"a.json", "", R"({"type": ["Listening"]})", "listening", 1, "JSON type"},
      {"a.json", "", R"({"type": 2, "formatVersion": 2, "sections": {}})", "shared", 1, "Complete test metadata"},
      {"a.json", "", R"({"formatVersion": 2, "sections": 0})", "unknown", 0, "No section clue"},
      {"a.json", "", R"({"formatVersion": 2, "sections": ""})", "unknown", 0, "No section clue"},
      {"a.json", "", R"({"formatVersion": "2", "sections": {}})", "unknown", 0, "No section clue"},
      {"reading.json", "", R"({"formatVersion": 1, "sections": false})", "reading", 0.95, "File name"},
      {"reading.json", "", R"(["listening"])", "reading", 0.95, "File name"},
  };
  for (const ClassificationCase& c : cases) {
    // Files that are not JSON are passed as a null value. Empty text cannot go to parse, which
    // would throw.
    Json json = *c.json == '\0' ? Json() : Json::parse(c.json);
    SectionClassification found = classifySourceFile(c.name, c.type, json);
    EXPECT_EQ(found.section, c.section) << c.name << " " << c.json;
    // Exact comparison of doubles works because the confidences are fixed values and not computed.
    EXPECT_EQ(found.confidence, c.confidence) << c.name << " " << c.json;
    EXPECT_EQ(found.reason, c.reason) << c.name << " " << c.json;
  }
}

// A double of zero would be dumped as 0.0, so a whole confidence has to be stored as an integer.
// Comparing the dumped text shows that difference and fixes the order of the members too.
TEST(ClassifySourceFile, WritesWholeConfidencesAsWholeNumbers) {
  EXPECT_EQ(toJson(classifySourceFile("scan.png", "", Json())).dump(),
            R"({"section":"unknown","confidence":0,"reason":"No section clue"})");
  EXPECT_EQ(toJson(classifySourceFile("reading.pdf", "", Json())).dump(),
            R"({"section":"reading","confidence":0.95,"reason":"File name"})");
}

}  // namespace
}  // namespace tavrin::import
