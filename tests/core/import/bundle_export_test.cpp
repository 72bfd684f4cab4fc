// Writing a library test as a bundle: the entries, their order and contents,
// the folder and file names, and what a failed export leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/content/package.hpp"
#include "core/import/bundle_layout.hpp"
#include "core/import/bundle_writer.hpp"
#include "core/import/media_references.hpp"
#include "files/file_table.hpp"
#include "files/shipped_media.hpp"
#include "tests/support/bundle_packages.hpp"
#include "tests/support/raw_zip.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

using import::bundleFileName;
using import::bundleFolder;

// Adds a folder for exported archives to the store fixture. It is separate from the folder the
// engine keeps its data in, so a check that it is empty sees just what an export left there.
class BundleExport : public StoreFixture {
 protected:
  // The arguments are in a different order from putAsset, which takes the bytes, the type and then
  // the id. The returned reference is what tests place in a package.
  std::string storeAsset(const std::string& id, const std::string& bytes, const std::string& type) {
    return engine_->store().putAsset(bytes, type, id).value();
  }
  // A failed ASSERT leaves this helper, not the test that called it, so a later export failure may
  // have its cause here.
  void save(const Json& package) { ASSERT_TRUE(value("saveToLibrary", {{"value", package}}).is_null()); }
  // The archive's name is fixed and independent of the book. The folder inside the archive comes
  // from the package, so out.borvan.zip still holds Book 5/Test-2.
  std::filesystem::path destination(const std::string& name = "out.borvan.zip") { return exports_.path() / name; }
  // Keeps archive order, so comparing the whole vector checks the sequence and the number of
  // entries as well as their names.
  std::vector<std::string> names(const std::vector<ListedEntry>& entries) {
    std::vector<std::string> listed;
    for (const ListedEntry& entry : entries) listed.push_back(entry.name);
    return listed;
  }

  TempFolder exports_;
};

// In the folder, a slash, colon, dot or non-ASCII character becomes one underscore, while spaces
// and hyphens stay. The count is by character, not by byte: é and the dash take five bytes in
// UTF-8 but give two underscores in Caf__Lesen. The offered file name keeps the book as written
// and joins the test with a hyphen.
TEST(BundleLayout, NamesTheFolderAndTheOfferedFile) {
  struct Case {
    const char* book;
    int test;
    const char* folder;
    const char* file;
  } cases[] = {
      {"Book 5", 2, "Book 5/Test-2", "Book 5-Test-2.borvan.zip"},
      {"Book/Extra: 2", 1, "Book_Extra_ 2/Test-1", "Book/Extra: 2-Test-1.borvan.zip"},
      {"Quellmoor Borvan 17", 4, "Quellmoor Borvan 17/Test-4", "Quellmoor Borvan 17-Test-4.borvan.zip"},
      {"Café–Lesen", 12, "Caf__Lesen/Test-12", "Café–Lesen-Test-12.borvan.zip"},
      {"a.b_c-d", 3, "a_b_c-d/Test-3", "a.b_c-d-Test-3.borvan.zip"},
  };
  for (const Case& c : cases) {
    // Book and test are enough for both names, so the package needs no sections and is not
    // validated first.
    Json package = {{"book", c.book}, {"test", c.test}};
    EXPECT_EQ(bundleFolder(package), c.folder) << c.book;
    EXPECT_EQ(bundleFileName(package), c.file) << c.book;
  }
}

// The sections are added as writing, listening, reading, yet the expected order is reading,
// listening, writing. The order therefore comes from neither insertion nor the alphabet.
TEST(BundleLayout, ListsMediaReferencesInBundleOrderEachOnce) {
  Json reading = gapPaper("reading", 2);
  reading["parts"][0]["passage"]["image"] = "asset:passage";
  reading["parts"][0]["groups"][0]["image"] = "asset:diagram";
  // This third group repeats the passage's image. Seven places then hold a medium but six
  // references are expected, the repeated one at its first position. The added question is why the
  // section below counts 3.
  reading["parts"][0]["groups"].push_back(
      {{"type", "gap"}, {"image", "asset:passage"}, {"questions", Json::array({{{"n", 3}, {"prompt", "x"}}})}});
  Json listening = listeningPaper({"asset:a1", "/demo/part1.m4a"});
  // The map belongs to the second part, yet it is expected after both recordings: a Listening
  // paper's audio is listed before its group images.
  listening["parts"][1]["groups"][0]["image"] = "asset:map";
  Json package = testing::package("p", {{"writing", writingWithChart("asset:chart")},
                                        {"listening", objectiveSection(listening, 2)},
                                        {"reading", objectiveSection(reading, 3)}});
  EXPECT_EQ(import::mediaReferences(package),
            (std::vector<std::string>{"asset:passage", "asset:diagram", "asset:a1", "/demo/part1.m4a", "asset:map",
                                      "asset:chart"}));
}

// The example of a Listening test with four recordings and a chart.
TEST_F(BundleExport, WritesMediaThenMetadataManifestAndSectionsInOrder) {
  std::vector<std::string> recordings;
  // Each recording gets different bytes, so media written under each other's names would be
  // noticed.
  for (int i = 1; i <= 4; ++i)
    recordings.push_back(storeAsset("rec-" + std::to_string(i), "audio bytes " + std::to_string(i), "audio/mpeg"));
  std::string chart = storeAsset("chart", "GIF89a chart", "image/gif");
  Json package = testing::package(
      "five", {{"listening", objectiveSection(listeningPaper(recordings), 4)}, {"writing", writingWithChart(chart)}});
  package["book"] = "Book 5";
  save(package);

  ASSERT_TRUE(engine_->exportBundle("five", destination()).ok());
  std::vector<ListedEntry> entries = listArchive(destination());
  // Media are numbered from 0 across the whole package rather than per section, so the Writing
  // chart follows the four recordings as media-4.
  EXPECT_EQ(
      names(entries),
      (std::vector<std::string>{
          "Book 5/Test-2/assets/media-0", "Book 5/Test-2/assets/media-1", "Book 5/Test-2/assets/media-2",
          "Book 5/Test-2/assets/media-3", "Book 5/Test-2/assets/media-4", "Book 5/Test-2/metadata.json",
          "Book 5/Test-2/assets.json", "Book 5/Test-2/listening/section.json", "Book 5/Test-2/writing/section.json"}));
  // Entries count from 0 and the recordings from 1, so media-0 must hold "audio bytes 1".
  for (int i = 0; i < 4; ++i) EXPECT_EQ(entries[i].bytes, "audio bytes " + std::to_string(i + 1));
  EXPECT_EQ(entries[4].bytes, "GIF89a chart");
  for (const ListedEntry& entry : entries) EXPECT_EQ(entry.method, ZIP_CM_DEFLATE) << entry.name;

  // Builds the expected metadata from the original package by swapping each reference for its
  // bundle name, in the same order as the media entries.
  Json bundled = package;
  for (int i = 0; i < 4; ++i)
    bundled["sections"]["listening"]["paper"]["audio"][i]["url"] = "bundle:media-" + std::to_string(i);
  bundled["sections"]["writing"]["tasks"][0]["image"] = "bundle:media-4";
  // The texts below are compared byte for byte, so the expected package must pass through
  // validation too, or any normalising it does would show up as a difference.
  bundled = content::validatePackage(bundled).value();
  EXPECT_EQ(entries[5].bytes, bundled.dump(2));
  // Unlike the metadata, the manifest is written without indentation. Each path is the full entry
  // name, folder included.
  EXPECT_EQ(entries[6].bytes, R"([{"ref":"bundle:media-0","path":"Book 5/Test-2/assets/media-0","mime":"audio/mpeg"},)"
                              R"({"ref":"bundle:media-1","path":"Book 5/Test-2/assets/media-1","mime":"audio/mpeg"},)"
                              R"({"ref":"bundle:media-2","path":"Book 5/Test-2/assets/media-2","mime":"audio/mpeg"},)"
                              R"({"ref":"bundle:media-3","path":"Book 5/Test-2/assets/media-3","mime":"audio/mpeg"},)"
                              R"({"ref":"bundle:media-4","path":"Book 5/Test-2/assets/media-4","mime":"image/gif"}])");
  // A section file repeats its part of metadata.json, with the bundle references already in place.
  EXPECT_EQ(entries[7].bytes, bundled["sections"]["listening"].dump(2));
  EXPECT_EQ(entries[8].bytes, bundled["sections"]["writing"].dump(2));
  // The stored package still names its own media.
  EXPECT_EQ(value("getRecord", {{"key", "library:five"}}), content::validatePackage(package).value());
}

TEST_F(BundleExport, WritesAnImageSharedByTwoGroupsOnce) {
  std::string diagram = storeAsset("diagram", "PNG", "image/png");
  Json reading = gapPaper("reading", 2);
  // Replaces the helper's groups with two that name the same image, keeping question numbers 1 and
  // 2 so that the count of 2 still holds.
  reading["parts"][0]["groups"] =
      Json::array({{{"type", "gap"}, {"image", diagram}, {"questions", Json::array({{{"n", 1}, {"prompt", "a"}}})}},
                   {{"type", "gap"}, {"image", diagram}, {"questions", Json::array({{{"n", 2}, {"prompt", "b"}}})}}});
  Json package = testing::package("shared", {{"reading", objectiveSection(reading, 2)}});
  package["book"] = "Book/Extra: 2";
  package["test"] = 1;
  save(package);

  ASSERT_TRUE(engine_->exportBundle("shared", destination()).ok());
  std::vector<ListedEntry> entries = listArchive(destination());
  EXPECT_EQ(names(entries), (std::vector<std::string>{
                                "Book_Extra_ 2/Test-1/assets/media-0", "Book_Extra_ 2/Test-1/metadata.json",
                                "Book_Extra_ 2/Test-1/assets.json", "Book_Extra_ 2/Test-1/reading/section.json"}));
  // With a single medium written first, the metadata is entry 1.
  Json metadata = Json::parse(entries[1].bytes);
  for (const Json& group : metadata["sections"]["reading"]["paper"]["parts"][0]["groups"])
    EXPECT_EQ(group["image"], "bundle:media-0");
}

// The demonstration's media are the application's own files, read from the
// file table with the types it serves them under.
TEST_F(BundleExport, ReadsPlainAddressesFromTheApplicationsFiles) {
  // The fixture's engine has no application files, so it is closed and a new one is opened on the
  // same folder. The dispatcher refers to the engine and has to be rebuilt after it.
  close();
  EngineSettings settings;
  settings.shippedFiles = files::shippedMedia();
  engine_ = std::make_unique<Engine>(folder_.path(), std::move(settings));
  dispatcher_ = std::make_unique<api::Dispatcher>(*engine_);
  Json demo = Json::parse(files::serve("/demo/metadata.json")->bytes);
  save(demo);

  ASSERT_TRUE(engine_->exportBundle("original-demo", destination()).ok());
  std::vector<ListedEntry> entries = listArchive(destination());
  // Five media, then metadata and manifest, then four sections make 11 entries, which puts the
  // manifest at index 6.
  ASSERT_EQ(entries.size(), 5u + 2u + 4u);
  Json manifest = Json::parse(entries[6].bytes);
  std::vector<std::string> sources = {"/demo/part1.m4a", "/demo/part2.m4a", "/demo/part3.m4a", "/demo/part4.m4a",
                                      "/demo/transport.svg"};
  // The sources are listed in reference order, so one index serves the media entries and the
  // manifest items alike.
  for (std::size_t i = 0; i < sources.size(); ++i) {
    std::optional<files::ServedFile> file = files::serve(sources[i]);
    EXPECT_EQ(entries[i].bytes, file->bytes) << sources[i];
    EXPECT_EQ(manifest[i]["mime"], file->contentType) << sources[i];
  }
  // Only a file the table holds under exactly that address: a page address
  // must not come back as the start page.
  for (std::string address : {"/demo/missing.m4a", "/history", "/", "demo/part9.m4a"}) {
    save(testing::package("addressed", {{"listening", objectiveSection(listeningPaper({address}), 1)}}));
    Result<Unit> exported = engine_->exportBundle("addressed", destination("addressed.zip"));
    ASSERT_FALSE(exported.ok()) << address;
    EXPECT_EQ(exported.failure().message, "Cannot export " + address);
  }
}

TEST_F(BundleExport, FailsWithTheMediumsMessageAndLeavesNoFile) {
  std::string kept = storeAsset("kept", "x", "audio/mpeg");
  struct Case {
    std::string reference;
    std::string message;
  } cases[] = {
      {"asset:gone", "Missing local file: asset:gone"},
      {"https://example.com/part1.mp3", "Cannot export https://example.com/part1.mp3"},
      {"/demo/part1.m4a", "Cannot export /demo/part1.m4a"},  // this engine has no application files
      {"recording:abc", "Cannot export recording:abc"},
  };
  for (const Case& c : cases) {
    // The good recording comes first, so the failure concerns the second medium and the export
    // must still leave nothing behind.
    save(testing::package("broken", {{"listening", objectiveSection(listeningPaper({kept, c.reference}), 2)}}));
    Result<Unit> exported = engine_->exportBundle("broken", destination());
    ASSERT_FALSE(exported.ok()) << c.reference;
    EXPECT_EQ(exported.failure().message, c.message);
    // Catches a partly written temporary file as well as an archive under the final name.
    EXPECT_TRUE(std::filesystem::is_empty(exports_.path())) << c.reference;
  }
  Result<Unit> missing = engine_->exportBundle("nobody", destination());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.failure().message, "The library holds no test with the id nobody.");
}

// Media whose bytes cannot be read once the writing has begun: the one way a
// failure reaches the middle of writing, which no stored medium can be made
// to do on purpose.
class FailingMedia final : public import::MediaReader {
 public:
  // Describing succeeds for every reference, so a failure can come only from opening. The size 3
  // matches the "abc" that open supplies.
  Result<store::MediaInfo> describe(const std::string&) override { return store::MediaInfo{"audio/mpeg", 3}; }
  Result<std::unique_ptr<ByteStream>> open(const std::string& ref) override {
    if (ref == "asset:second") return Failure::error("The disk could not be read.");
    return std::unique_ptr<ByteStream>(new StringStream("abc"));
  }
};

TEST_F(BundleExport, KeepsAnEarlierFileWhenWritingFailsHalfway) {
  // The writer is called directly, without the library, so the test validates the package itself.
  Json package =
      content::validatePackage(
          testing::package("p", {{"listening", objectiveSection(listeningPaper({"asset:first", "asset:second"}), 2)}}))
          .value();
  writeFile(destination(), "earlier bundle");
  FailingMedia media;
  Result<Unit> written = import::writeBundle(package, media, destination());
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.failure().message, "The disk could not be read.");
  EXPECT_EQ(fileBytes(destination()), "earlier bundle");
  // The default-constructed second iterator marks the end of the listing. Finding exactly one path
  // shows that no temporary file stayed beside the earlier bundle.
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(exports_.path()), {}),
            std::vector<std::filesystem::path>{destination()});

  // The same failing media are used, so getting this message instead of the disk error shows that
  // the missing folder is noticed before the second recording is opened.
  Result<Unit> nowhere = import::writeBundle(package, media, exports_.path() / "no-such-folder" / "b.zip");
  ASSERT_FALSE(nowhere.ok());
  // Only the beginning is compared, since rfind from position 0 matches nowhere else; the rest of
  // the message is left open.
  EXPECT_EQ(nowhere.failure().message.rfind("The bundle could not be written: ", 0), 0u) << nowhere.failure().message;
}

}  // namespace
}  // namespace tavrin::testing
