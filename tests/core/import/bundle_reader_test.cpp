// Reading bundles back: hand-made archives for every refusal, the declared
// size limits, archives of other writers, and the round trip of an export.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/json_reader.hpp"
#include "core/content/package.hpp"
#include "core/import/bundle_reader.hpp"
#include "tests/support/bundle_packages.hpp"
#include "tests/support/raw_zip.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

using import::readBundle;

// A small valid package whose Listening plays `recordings`.
Json listeningPackage(const std::vector<std::string>& recordings) {
  return package("bundled", {{"listening", objectiveSection(listeningPaper(recordings), recordings.size())}});
}

std::string manifestItem(int i, const std::string& folder = "T") {
  return R"({"ref":"bundle:media-)" + std::to_string(i) + R"(","path":")" + folder + "/assets/media-" +
         std::to_string(i) + R"(","mime":"audio/mpeg"})";
}

// A bundle of one Listening test with one recording, entries in the usual
// order, each of which a case may replace.
std::vector<RawEntry> oneRecordingBundle() {
  return {{"T/assets/media-0", "ID3 audio"},
          {"T/metadata.json", listeningPackage({"bundle:media-0"}).dump(2)},
          {"T/assets.json", "[" + manifestItem(0) + "]"}};
}

std::vector<RawEntry> replaced(std::vector<RawEntry> entries, const std::string& name, const std::string& data) {
  for (RawEntry& entry : entries)
    if (entry.name == name) entry.data = data;
  return entries;
}

std::string failureOf(const std::string& archive) {
  Result<import::BundleContents> read = readBundle(archive);
  return read.ok() ? "(read)" : read.failure().message;
}

TEST(BundleReader, ReadsAHandMadeBundle) {
  Result<import::BundleContents> read = readBundle(rawZip(oneRecordingBundle()));
  ASSERT_TRUE(read.ok()) << read.failure().message;
  const import::BundleContents& contents = read.value();
  ASSERT_EQ(contents.assets.size(), 1u);
  const std::string& ref = contents.assets[0].ref;
  EXPECT_TRUE(ref.starts_with("asset:")) << ref;
  EXPECT_EQ(ref.size(), std::string("asset:").size() + 36);
  EXPECT_EQ(contents.assets[0].blob.bytes, "ID3 audio");
  EXPECT_EQ(contents.assets[0].blob.type, "audio/mpeg");
  EXPECT_EQ(contents.package, content::validatePackage(listeningPackage({ref})).value());
}

TEST(BundleReader, RefusesEachFaultWithItsMessage) {
  const std::string package = listeningPackage({"bundle:media-0"}).dump(2);
  Json invalid = listeningPackage({"bundle:media-0"});
  invalid["test"] = 0;
  const std::string notJson = "{\"formatVersion\": 2,";
  struct Case {
    std::string what;
    std::vector<RawEntry> entries;
    std::string message;
  } cases[] = {
      {"no metadata",
       {{"T/assets/media-0", "a"}, {"T/assets.json", "[" + manifestItem(0) + "]"}},
       "Bundle is missing metadata.json."},
      {"a name that only ends like metadata", {{"T/old-metadata.json", package}}, "Bundle is missing metadata.json."},
      {"no manifest", {{"T/assets/media-0", "a"}, {"T/metadata.json", package}}, "Bundle is missing assets.json."},
      {"the manifest in another folder",
       {{"T/assets/media-0", "a"}, {"T/metadata.json", package}, {"U/assets.json", "[" + manifestItem(0) + "]"}},
       "Bundle is missing assets.json."},
      {"metadata that is not JSON", replaced(oneRecordingBundle(), "T/metadata.json", notJson),
       readJson(notJson).failure().message},
      {"a package that fails validation", replaced(oneRecordingBundle(), "T/metadata.json", invalid.dump()),
       content::validatePackage(invalid).failure().message},
      {"a manifest that is not JSON", replaced(oneRecordingBundle(), "T/assets.json", "[{"),
       readJson("[{").failure().message},
      {"a manifest that is an object", replaced(oneRecordingBundle(), "T/assets.json", manifestItem(0)),
       "Invalid media manifest."},
      {"an item that is not an object", replaced(oneRecordingBundle(), "T/assets.json", R"(["bundle:media-0"])"),
       "Invalid or missing bundled media."},
      {"an item without mime",
       replaced(oneRecordingBundle(), "T/assets.json", R"([{"ref":"bundle:media-0","path":"T/assets/media-0"}])"),
       "Invalid or missing bundled media."},
      {"a ref that is a number",
       replaced(oneRecordingBundle(), "T/assets.json", R"([{"ref":0,"path":"T/assets/media-0","mime":""}])"),
       "Invalid or missing bundled media."},
      {"a path the archive lacks", replaced(oneRecordingBundle(), "T/assets.json", "[" + manifestItem(1) + "]"),
       "Invalid or missing bundled media."},
      {"a reference listed twice",
       replaced(oneRecordingBundle(), "T/assets.json", "[" + manifestItem(0) + "," + manifestItem(0) + "]"),
       "Duplicate bundled media reference."},
      {"media the package names but the bundle lacks",
       {{"T/metadata.json", listeningPackage({"/demo/part1.m4a"}).dump(2)}, {"T/assets.json", "[]"}},
       "Bundle is missing media for /demo/part1.m4a."},
      {"deflate64, which the reader lacks",
       {{"T/assets/media-0", "a", 9}, {"T/metadata.json", package}, {"T/assets.json", "[" + manifestItem(0) + "]"}},
       "Compression method not supported"},
      {"a stored entry declaring more than it holds",
       {{"T/assets/media-0", "abc", 0, 4},
        {"T/metadata.json", package},
        {"T/assets.json", "[" + manifestItem(0) + "]"}},
       "The archive is damaged: T/assets/media-0 does not expand to the size its directory declares."},
      {"a wrong checksum",
       {{"T/assets/media-0", "abc", 0, std::nullopt, 7},
        {"T/metadata.json", package},
        {"T/assets.json", "[" + manifestItem(0) + "]"}},
       "CRC error"},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOf(rawZip(c.entries)), c.message) << c.what;
  EXPECT_EQ(failureOf("not a zip archive at all"), "Not a zip archive");
}

// A manifest item no reference uses still comes back, staged like the rest;
// the bundle may sit in any folder, and its own folder name is not checked.
TEST(BundleReader, ReadsABundleInAnyFolderWithSpareMedia) {
  Result<import::BundleContents> read = readBundle(rawZip({
      {"pack/metadata.json", listeningPackage({"bundle:media-0"}).dump(2)},
      {"pack/assets.json",
       "[" + manifestItem(0, "pack") + "," + R"({"ref":"spare","path":"pack/assets/media-1","mime":""})" + "]"},
      {"pack/assets/media-0", "first"},
      {"pack/assets/media-1", "second"},
  }));
  ASSERT_TRUE(read.ok()) << read.failure().message;
  ASSERT_EQ(read.value().assets.size(), 2u);
  EXPECT_EQ(read.value().assets[1].blob.bytes, "second");
  // A medium of no type is kept as plain bytes (media::storableMedia).
  EXPECT_EQ(read.value().assets[1].blob.type, "application/octet-stream");
  EXPECT_EQ(read.value().package["sections"]["listening"]["paper"]["audio"][0]["url"], read.value().assets[0].ref);
}

// The limits are judged from the sizes the directory declares, before any
// entry is expanded: these archives hold a few bytes each, so a reader that
// expanded first would fail on the bytes with another message.
TEST(BundleReader, RefusesOversizedBundlesFromTheirDirectory) {
  constexpr std::uint32_t k290MB = 304'087'040;
  constexpr std::uint32_t k320MB = 335'544'320;
  std::string package = listeningPackage({"bundle:media-0"}).dump(2);
  std::vector<RawEntry> three = {{"T/assets/media-0", "x", 8, k290MB},
                                 {"T/assets/media-1", "x", 8, k290MB},
                                 {"T/assets/media-2", "x", 8, k290MB},
                                 {"T/metadata.json", package}};
  EXPECT_EQ(failureOf(rawZip(three)), "Expanded bundle exceeds 750 MB.");
  three.erase(three.begin() + 2);
  EXPECT_EQ(failureOf(rawZip(three)), "Bundle is missing assets.json.");  // two of them pass
  EXPECT_EQ(failureOf(rawZip({{"T/assets/media-0", "x", 8, k320MB}, {"T/metadata.json", package}})),
            "An expanded file exceeds 300 MB.");
  // The total is judged first: a 320 MB entry after 580 MB is over both.
  EXPECT_EQ(failureOf(rawZip({{"a", "x", 8, k290MB}, {"b", "x", 8, k290MB}, {"c", "x", 8, k320MB}})),
            "Expanded bundle exceeds 750 MB.");
}

// A manifest's length is judged before any item is looked up: a hundred
// thousand items naming entries the archive lacks fail on their number, not
// on the first missing entry.
TEST(BundleReader, RefusesAManifestOfMoreMediaThanATestHas) {
  auto bundleListing = [](int items, int held) {
    std::vector<RawEntry> entries = {{"T/metadata.json", listeningPackage({"bundle:media-0"}).dump(2)}};
    std::string manifest = "[";
    for (int i = 0; i < items; ++i) manifest += (i > 0 ? "," : "") + manifestItem(i);
    entries.push_back({"T/assets.json", manifest + "]"});
    for (int i = 0; i < held; ++i) entries.push_back({"T/assets/media-" + std::to_string(i), "m"});
    return rawZip(entries);
  };
  struct Case {
    int items;
    int held;
    std::string message;
  } cases[] = {
      {500, 500, "(read)"},
      {501, 501, "The bundle lists 501 media files; a test has at most 500."},
      {100'000, 1, "The bundle lists 100000 media files; a test has at most 500."},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOf(bundleListing(c.items, c.held)), c.message) << c.items;
  EXPECT_EQ(import::kBundledMediaLimit, 500u);
}

// The fuzz target starts from these; a seed the reader refuses would only
// teach it the first refusal.
TEST(BundleReader, ReadsEveryFuzzSeed) {
  std::filesystem::path seeds = std::filesystem::path(TAVRIN_TEST_DATA) / ".." / "fuzz" / "corpus" / "bundle";
  int count = 0;
  for (const auto& seed : std::filesystem::directory_iterator(seeds)) {
    Result<import::BundleContents> read = readBundle(fileBytes(seed.path()));
    EXPECT_TRUE(read.ok()) << seed.path() << ": " << (read.ok() ? "" : read.failure().message);
    ++count;
  }
  EXPECT_GE(count, 4);
}

}  // namespace
}  // namespace tavrin::testing
