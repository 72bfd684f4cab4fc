// The Separate files mode's operations through the dispatcher: files added
// as raw bodies (media staged unread, the rest extracted and classified),
// the refusals of a pick, a whole test assembled, prepared and imported with
// its media in one transaction, and a save that fails in storage keeping
// everything for the next try.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/import/package_text.hpp"
#include "tests/support/library_packages.hpp"
#include "tests/support/pdf_builder.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

// Passes the details check as it stands, module being one of the two accepted names. The test that
// needs a wrong module changes a copy, so this value stays good for the others.
const Json kDetails = {{"book", "My local papers"}, {"test", 1}, {"title", "Imported test"}, {"module", "Academic"}};

class WholeTestOperations : public StoreFixture {
 protected:
  // Sends the file's bytes as the raw body and its name and type as arguments. The answer comes
  // back unjudged, so a test can look at a refusal.
  Answer add(const std::string& name, const std::string& bytes, const std::string& type = "") {
    return callRaw("addSourceFile", bytes, {{"name", name}, {"type", type}});
  }
  // A failure is recorded with the file name and the error, but the test runs on with whatever
  // value came back, so later expectations on it may fail as well.
  Json added(const std::string& name, const std::string& bytes, const std::string& type = "") {
    Answer answer = add(name, bytes, type);
    EXPECT_TRUE(answer.ok()) << name << ": " << answer.error();
    return answer.value;
  }
  // Success means the medium is still staged; the tests use this to tell a staged file from a
  // discarded or imported one.
  Answer staged(const std::string& ref) { return call("stagedAssetBlob", {{"ref", ref}}); }
  // Counts the media the database holds. A staged medium does not show here until an import has
  // succeeded.
  int64_t storedAssets() { return scalar("SELECT count(*) FROM assets"); }
  // The key prefix keeps records of other kinds out of the count.
  int64_t storedTests() { return scalar("SELECT count(*) FROM records WHERE key LIKE 'library:%'"); }
};

// One page with a single column; extraction gives the lines back in order, each ended by a
// newline.
std::string pdfOf(const std::vector<std::string>& lines) { return pdfDocument({pdfColumnPage(lines)}); }

TEST_F(WholeTestOperations, ClassifiesThePartsOfATestAsTheyAreAdded) {
  // The page text names no section, so the answer rests on "reading" in the file name, as the
  // reason "File name" confirms.
  Json reading = added("reading.pdf", pdfOf({"Tides", "1. Where is the harbour?"}), "application/pdf");
  EXPECT_EQ(reading["file"]["kind"], "text");
  EXPECT_EQ(reading["file"]["section"], "reading");
  EXPECT_EQ(reading["file"]["classification"],
            Json({{"section", "reading"}, {"confidence", 0.95}, {"reason", "File name"}}));
  EXPECT_EQ(reading["file"]["text"], "Tides\n1. Where is the harbour?\n");
  // Details come with a complete package file, as the next test shows, and not with a single part
  // of a test.
  EXPECT_FALSE(reading.contains("details"));

  Json key = added("reading_answers.json", gapKey(1).dump(), "application/json");
  EXPECT_EQ(key["file"]["kind"], "json");
  EXPECT_EQ(key["file"]["section"], "reading");

  // The bytes are no real recording, which does not matter because media are not parsed. Section
  // and part come from the name: "Listening" and "Part 2".
  Json audio = added("Listening Part 2.mp3", "ID3 audio bytes", "audio/mpeg");
  EXPECT_EQ(audio["file"]["kind"], "media");
  EXPECT_EQ(audio["file"]["section"], "listening");
  EXPECT_EQ(audio["file"]["part"], 2);
  EXPECT_FALSE(audio["file"].contains("text"));
  std::string ref = audio["file"]["ref"];
  EXPECT_TRUE(ref.starts_with("asset:"));
  Answer bytes = staged(ref);
  EXPECT_EQ(bytes.body, "ID3 audio bytes");
  EXPECT_EQ(bytes.contentType, "audio/mpeg");

  // With no clue in the name the section is "unknown" at confidence 0, and the part falls back to
  // 1.
  Json cover = added("cover.png", "PNG", "image/png");
  EXPECT_EQ(cover["file"]["classification"],
            Json({{"section", "unknown"}, {"confidence", 0}, {"reason", "No section clue"}}));
  EXPECT_EQ(cover["file"]["part"], 1);
  // The number is found in spite of capitals, a hyphen and a folder in front: "TASK-2" gives part
  // 2.
  EXPECT_EQ(added("scans/TASK-2 chart.jpeg", "JPG")["file"]["part"], 2);
  EXPECT_EQ(added("nested/folder/writing task_1.txt", "Task 1: Describe.")["file"]["section"], "writing");
  // Nothing reached the database: staged media wait for the import.
  EXPECT_EQ(storedAssets(), 0);
}

TEST_F(WholeTestOperations, TakesTheDetailsOfACompletePackageFile) {
  // Changing the module before the file is added shows that the details are read from the package
  // itself.
  Json value = package("their-id", {{"speaking", speakingPaper()}});
  value["module"] = "General Training";
  Json shared = added("metadata.json", value.dump());
  // A complete package is filed as shared even though Speaking is the one section it was built
  // with.
  EXPECT_EQ(shared["file"]["section"], "shared");
  EXPECT_EQ(shared["details"],
            Json({{"book", "Quellmoor Borvan 7"}, {"test", 2}, {"title", "Test 2"}, {"module", "General Training"}}));
}

TEST_F(WholeTestOperations, RefusesAPickItCannotReadAndDropsOnlyWhatItIsTold) {
  // An empty message means that just the refusal is checked here.
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  // The capitals in "broken.JSON" do not matter: the file is taken as JSON and fails in the
  // parser, not with the message about file types.
  const std::vector<Case> cases = {
      {"bundle.zip", "PK\x03\x04",
       "Use PDF, DOCX, TXT or JSON for text extraction. Images and audio are attached as local media."},
      {"scan.tiff", "II*",
       "Use PDF, DOCX, TXT or JSON for text extraction. Images and audio are attached as local media."},
      {"broken.JSON", "{\"a\":", ""},
  };
  for (const Case& c : cases) {
    Answer answer = add(c.name, c.bytes);
    EXPECT_FALSE(answer.ok()) << c.name;
    if (!c.message.empty()) EXPECT_EQ(answer.message, c.message) << c.name;
  }
  // The parser words the rest of this message, so the test looks for a fragment and not the full
  // text.
  EXPECT_TRUE(add("broken.JSON", "{\"a\":").message.find("parse error") != std::string::npos);

  // Two media are staged and one is discarded, so a discard that emptied the whole staging area
  // would fail on the second.
  std::string first = added("a.mp3", "A")["file"]["ref"];
  std::string second = added("b.mp3", "B")["file"]["ref"];
  value("discardStagedAssets", {{"refs", {first}}});
  EXPECT_FALSE(staged(first).ok());
  EXPECT_TRUE(staged(second).ok());
}

TEST_F(WholeTestOperations, RefuseArgumentsOfTheWrongShape) {
  // One message answers for any faulty row, so it reads the same for the wrong part and the wrong
  // section below.
  const std::string files =
      "The argument files must be a list of {name, section, classification, manuallyAssigned, kind}, with text for a "
      "text or JSON file and ref, type and part (1 to 4) for media.";
  // Every field is acceptable except part, which is 5 where 1 to 4 is allowed.
  Json row = {{"name", "a.mp3"},
              {"section", "listening"},
              {"classification", {{"section", "listening"}, {"confidence", 1}, {"reason", "x"}}},
              {"manuallyAssigned", false},
              {"kind", "media"},
              {"ref", "asset:a"},
              {"type", ""},
              {"part", 5}};
  EXPECT_EQ(call("assembleTestPackage", {{"files", {row}}, {"details", kDetails}}).message, files);
  row["part"] = 1;
  // With the part corrected, the capital letter alone gets the row refused: section names are
  // matched exactly.
  row["section"] = "Listening";
  EXPECT_EQ(call("assembleTestPackage", {{"files", {row}}, {"details", kDetails}}).message, files);
  Json details = kDetails;
  details["module"] = "Academic Training";
  // The empty file list passes its own check, so the refusal here is about the details.
  EXPECT_EQ(call("assembleTestPackage", {{"files", Json::array()}, {"details", details}}).message,
            R"(The argument details must be {book, test, title, module}, test a number and module "Academic" or )"
            R"("General Training".)");
  EXPECT_EQ(call("importTestPackage", {{"value", readingPackage("r")}, {"replace", "yes"}}).message,
            "The argument replace must be true or false.");
}

// The rows as the page sends them back, the medium confirmed by the user.
Json rowsOf(const std::vector<Json>& answers) {
  // Starting from an explicit array makes an empty input come out as an empty list and not as
  // null.
  Json rows = Json::array();
  for (const Json& answer : answers) {
    Json row = answer["file"];
    row["manuallyAssigned"] = true;
    rows.push_back(row);
  }
  return rows;
}

TEST_F(WholeTestOperations, ImportsTheTestWithItsMediaOnceAndThenOnlyWithReplacement) {
  // Paper and key travel in one file, which is enough for Listening to be reported as ready.
  Json listening = {{"paper", gapPaper("listening", 2)}, {"key", gapKey(2)}};
  Json rows = rowsOf({added("listening.json", listening.dump()), added("Part 1.mp3", "recording", "audio/mpeg"),
                      added("reading.txt", "No questions here")});
  // The ignored file does not count for Reading, which the review below reports as missing.
  rows[2]["section"] = "ignore";
  Json reviewRows = rows;
  // The review accepts a JSON row without its text, while the rows sent to assemble and prepare
  // keep theirs.
  reviewRows[0].erase("text");
  Json review = value("reviewStagedFiles", {{"files", reviewRows}, {"package", ""}});
  EXPECT_EQ(review["sections"][1], Json({{"section", "listening"}, {"status", "Ready"}}));
  EXPECT_EQ(review["sections"][0], Json({{"section", "reading"}, {"status", "Missing"}}));
  EXPECT_EQ(review["needsReview"], Json::array({false, false, false}));

  Json assembled = value("assembleTestPackage", {{"files", rows}, {"details", kDetails}});
  std::string ref = rows[1]["ref"];
  // The recording's ref is the only one listed; the JSON and text files are not staged media.
  EXPECT_EQ(assembled["stagedMedia"], Json::array({ref}));
  Json details = {{"book", "Other"}, {"test", 2}, {"title", "T"}, {"module", "Academic"}};
  std::string rewritten = value("withTestDetails", {{"package", assembled["package"]}, {"details", details}});
  EXPECT_EQ(readJson(rewritten).value()["book"], "Other");

  // With an empty package the test is built from the rows. The stagedMedia argument is empty too,
  // yet the answer lists the recording, so the list is worked out afresh.
  Json prepared = value("prepareTestImport",
                        {{"files", rows}, {"details", kDetails}, {"package", ""}, {"stagedMedia", Json::array()}});
  EXPECT_EQ(prepared["stagedMedia"], Json::array({ref}));
  // The text and the preview must describe the same package, since the import below sends the
  // preview.
  EXPECT_EQ(prepared["package"], import::packageText(prepared["preview"]));
  Json import = {{"value", prepared["preview"]}, {"stagedMedia", prepared["stagedMedia"]}};

  // A save that fails in storage leaves neither the test nor its medium,
  // and the medium stays staged for the next try.
  faults_->failWrites = true;
  EXPECT_FALSE(call("importTestPackage", import).ok());
  faults_->failWrites = false;
  // Both counts at zero show that the test and its medium are written in one transaction.
  EXPECT_EQ(storedTests(), 0);
  EXPECT_EQ(storedAssets(), 0);
  EXPECT_EQ(staged(ref).body, "recording");

  ASSERT_TRUE(call("importTestPackage", import).ok());
  EXPECT_EQ(storedTests(), 1);
  // The ref stays the same across the import: the bytes now come from storage under it and are no
  // longer staged.
  EXPECT_EQ(callRaw("getAssetBlob", "", {{"ref", ref}}).body, "recording");
  EXPECT_FALSE(staged(ref).ok());

  EXPECT_EQ(call("importTestPackage", import).message,
            "This test ID already exists. Review the replacement option below.");
  import["replace"] = true;
  // The medium is stored now, so the second import needs it staged no more.
  EXPECT_TRUE(call("importTestPackage", import).ok()) << call("importTestPackage", import).error();
  // Replacing the test leaves the medium as one row, not two.
  EXPECT_EQ(storedAssets(), 1);
}

TEST_F(WholeTestOperations, RefusesAnImportWhoseMediaAreNeitherStagedNorStored) {
  Json value = readingPackage("r-1", 1);
  // The ref is written into the paper without any file being staged for it. The import looks for
  // refs inside the package, so it finds this one although no stagedMedia list is sent.
  value["sections"]["reading"]["paper"]["parts"][0]["groups"][0]["image"] = "asset:typed-by-hand";
  EXPECT_EQ(call("importTestPackage", {{"value", value}}).message, "Missing local file: asset:typed-by-hand");
  // Here the paper is sound and the list itself names a file that is not staged, which has its own
  // message.
  EXPECT_EQ(call("importTestPackage", {{"value", readingPackage("r-1", 1)}, {"stagedMedia", {"asset:gone"}}}).message,
            "Missing staged file: asset:gone");
  EXPECT_EQ(storedTests(), 0);
}

}  // namespace
}  // namespace tavrin::testing
