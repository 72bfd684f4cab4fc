// exportBundle and readBundle through the dispatcher: the download's bytes and
// name, reading back into the staging area, and saving what was read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "api/content_disposition.hpp"
#include "core/content/package.hpp"
#include "tests/support/bundle_packages.hpp"
#include "tests/support/raw_zip.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

// Reads a download's file with a single readAt from offset 0 into a buffer of its full size, so
// the tests can list it as an archive or send it back to readBundle. A short read fails the check,
// but the buffer is still returned at full length.
std::string wholeFile(const api::FileBody& file) {
  std::string bytes(file.size(), '\0');
  EXPECT_EQ(file.readAt(0, bytes.data(), bytes.size()).value(), bytes.size());
  return bytes;
}

// Starts each test with a library holding one test, "exported", that uses a recording and a chart.
// Their bytes are short plain text, so what comes out of a bundle can be compared directly.
class BundleOperations : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // The media are stored first because the package must contain the references that putAsset
    // returns.
    recording_ = engine_->store().putAsset("recorded audio", "audio/mpeg", "").value();
    chart_ = engine_->store().putAsset("GIF89a chart", "image/gif", "").value();
    package_ = content::validatePackage(
                   testing::package("exported", {{"listening", objectiveSection(listeningPaper({recording_}), 1)},
                                                 {"writing", writingWithChart(chart_)}}))
                   .value();
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs without the
    // saved package.
    ASSERT_TRUE(value("saveToLibrary", {{"value", package_}}).is_null());
  }

  // The download as a browser receives it.
  api::Response download(const std::string& id) {
    // Goes to the dispatcher itself, since the tests need the response's headers and its open
    // file.
    return dispatcher_->handle(api::Request{"exportBundle", Json{{"id", id}}.dump(), {}});
  }
  std::string bundleOf(const std::string& id) {
    api::Response response = download(id);
    EXPECT_EQ(response.status, 200) << response.body;
    // A response without a file gives an empty string, so a failed export shows up again when the
    // bundle is read.
    return response.file ? wholeFile(*response.file) : std::string();
  }
  Answer read(std::string bundle) { return callRaw("readBundle", std::move(bundle), {}); }
  // Keeps the order of the answer's assets, so the first reference is that of the recording.
  Json refsOf(const Json& readAnswer) {
    Json refs = Json::array();
    for (const Json& asset : readAnswer["assets"]) refs.push_back(asset["ref"]);
    return refs;
  }

  std::string recording_;
  std::string chart_;
  Json package_;
};

// The plain name replaces each non-ASCII character, quote or backslash with an underscore: the two
// bytes of "é" become a single one, while slash and colon stay. The starred name loses nothing, as
// it percent-encodes the UTF-8 bytes, turning "é" into %C3%A9 and a space into %20.
TEST(ContentDisposition, GivesAnAsciiNameAndTheExactOne) {
  struct Case {
    const char* name;
    const char* header;
  } cases[] = {
      {"Book 5-Test-2.borvan.zip",
       R"(attachment; filename="Book 5-Test-2.borvan.zip"; filename*=UTF-8''Book%205-Test-2.borvan.zip)"},
      {"Café \"Lesen\"-Test-1.borvan.zip",
       R"(attachment; filename="Caf_ _Lesen_-Test-1.borvan.zip"; filename*=UTF-8''Caf%C3%A9%20%22Lesen%22-Test-1.borvan.zip)"},
      {"Book/Extra: 2\\-Test-1.borvan.zip",
       R"(attachment; filename="Book/Extra: 2_-Test-1.borvan.zip"; filename*=UTF-8''Book%2FExtra%3A%202%5C-Test-1.borvan.zip)"},
  };
  for (const Case& c : cases) EXPECT_EQ(api::attachmentDisposition(c.name), c.header) << c.name;
}

TEST_F(BundleOperations, AnswersTheBundleAsADownloadFromAFileThatIsAlreadyGone) {
  api::Response response = download("exported");
  ASSERT_EQ(response.status, 200) << response.body;
  EXPECT_EQ(response.contentType, "application/zip");
  // Headers are compared as a whole, so an additional one would fail too.
  EXPECT_EQ(response.headers,
            (api::Headers{{"Content-Disposition", api::attachmentDisposition("Quellmoor Borvan 7-Test-2.borvan.zip")},
                          {std::string(api::kRunHeader), engine_->runId()}}));
  ASSERT_TRUE(response.file);
  // The folder is already empty, yet the file is read in full below: the response holds the open
  // file and does not depend on its path.
  EXPECT_TRUE(std::filesystem::is_empty(engine_->downloadsFolder()));

  // Listing an archive takes a path, and the download no longer has one, so its bytes are written
  // out again.
  std::filesystem::path copy = folder_.path() / "copy.zip";
  writeFile(copy, wholeFile(*response.file));
  std::vector<ListedEntry> entries = listArchive(copy);
  // The media come first, the recording before the chart. The count is asserted because the next
  // lines index into the list.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[0], (ListedEntry{"Quellmoor Borvan 7/Test-2/assets/media-0", ZIP_CM_DEFLATE, "recorded audio"}));
  EXPECT_EQ(entries[1].bytes, "GIF89a chart");
}

TEST_F(BundleOperations, RefusesAnExportItCannotMake) {
  EXPECT_EQ(call("exportBundle", {{"id", "nobody"}}).error(), "Error: The library holds no test with the id nobody.");
  EXPECT_EQ(call("exportBundle").error(), "Error: Missing argument: id");
  // The test itself stays in the library and just loses its chart, so the export fails on the
  // medium and not on the id.
  ASSERT_TRUE(value("deleteAsset", {{"ref", chart_}}).is_null());
  EXPECT_EQ(call("exportBundle", {{"id", "exported"}}).error(), "Error: Missing local file: " + chart_);
  // None of the refused exports may leave a partly written file behind.
  EXPECT_TRUE(std::filesystem::is_empty(engine_->downloadsFolder()));
}

// Read back, the media wait in the staging area under the references the
// answer gives, and the importer's save stores them with the package.
TEST_F(BundleOperations, ReadsABundleIntoTheStagingAreaForTheSave) {
  // The local variable has the method's name and hides it, hence the explicit this.
  Answer read = this->read(bundleOf("exported"));
  ASSERT_TRUE(read.ok()) << read.error();
  const Json& assets = read.value["assets"];
  ASSERT_EQ(assets.size(), 2u);
  EXPECT_EQ(assets[0]["type"], "audio/mpeg");
  EXPECT_EQ(assets[0]["size"], std::string("recorded audio").size());
  EXPECT_EQ(assets[1]["type"], "image/gif");
  Json package = read.value["package"];
  // The package has to name its media by the references under which they were staged, or the save
  // could not match the two.
  EXPECT_EQ(package["sections"]["listening"]["paper"]["audio"][0]["url"], assets[0]["ref"]);
  EXPECT_EQ(package["sections"]["writing"]["tasks"][0]["image"], assets[1]["ref"]);
  EXPECT_EQ(package["id"], "exported");

  package["id"] = "imported";
  // The new id keeps the copy apart from "exported", which is still in the library.
  ASSERT_TRUE(call("saveToLibraryWithAssets", {{"value", package}, {"assets", refsOf(read.value)}}).ok());
  // The stored record equals the package that was sent, so the references stay the same when the
  // media move from staging into the store.
  EXPECT_EQ(value("getRecord", {{"key", "library:imported"}}), package);
  Answer stored = callRaw("getAssetBlob", "", {{"ref", assets[0]["ref"]}});
  EXPECT_EQ(stored.body, "recorded audio");
  EXPECT_EQ(stored.contentType, "audio/mpeg");
}

// What one read staged goes when the next read starts, whether or not that
// read succeeds: media nobody saved never pile up.
TEST_F(BundleOperations, ANewReadDropsWhatAnEarlierOneStaged) {
  std::string bundle = bundleOf("exported");
  Answer first = read(bundle);
  ASSERT_TRUE(first.ok()) << first.error();
  // Even a body that is no zip archive clears the staging area, which the save below shows by
  // missing its first file.
  EXPECT_EQ(read("not a bundle").error(), "Error: Not a zip archive");
  Answer save = call("saveToLibraryWithAssets", {{"value", first.value["package"]}, {"assets", refsOf(first.value)}});
  EXPECT_EQ(save.error(), "Error: Missing staged file: " + refsOf(first.value)[0].get<std::string>());

  // Both reads take the same bytes, yet the second one's references are missing after the third.
  // Each read therefore hands out new references; with repeated ones this save would find its
  // files.
  Answer second = read(bundle);
  Answer third = read(bundle);
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(
      call("saveToLibraryWithAssets", {{"value", second.value["package"]}, {"assets", refsOf(second.value)}}).error(),
      "Error: Missing staged file: " + refsOf(second.value)[0].get<std::string>());
}

// Refused before any medium is expanded, and what was staged before the
// read is gone as after any failed read.
TEST_F(BundleOperations, RefusesABundleListingMoreMediaThanATestHasAndStagesNothing) {
  // The manifest is built as text, with a comma before each entry but the first; its closing
  // bracket is added where the archive is put together.
  std::string manifest = "[";
  for (int i = 0; i < 100'000; ++i)
    manifest += (i > 0 ? "," : "") + Json{{"ref", "bundle:media-" + std::to_string(i)},
                                          {"path", "T/assets/media-" + std::to_string(i)},
                                          {"mime", "image/png"}}
                                         .dump();
  // The archive contains just media-0 of the 100,000 files listed. The error must therefore come
  // from counting the list, as a lookup would complain about a missing file.
  std::string bundle =
      rawZip({{"T/assets/media-0", "image"}, {"T/metadata.json", package_.dump()}, {"T/assets.json", manifest + "]"}});
  // Something has to be staged beforehand, or the empty staging area at the end would not show
  // that the failed read cleared it.
  ASSERT_TRUE(callRaw("stageAsset", "earlier", {{"ref", "asset:earlier"}}).ok());
  EXPECT_EQ(read(bundle).error(), "Error: The bundle lists 100000 media files; a test has at most 500.");
  EXPECT_TRUE(engine_->library().staging().takeAll().empty());
}

TEST_F(BundleOperations, TakesABundleAsLargeAsItsContentsMayExpandTo) {
  EXPECT_EQ(dispatcher_->bodyLimit("readBundle"), api::kBundleBodyLimit);
  // The limit must exceed this size and not just equal it, since a zip archive adds headers and a
  // directory to its contents.
  EXPECT_GT(api::kBundleBodyLimit, 786'432'000u);
}

}  // namespace
}  // namespace tavrin::testing
