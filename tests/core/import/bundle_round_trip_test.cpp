// A bundle written by the engine read back by the engine and by the common
// tools, and bundles the common tools wrote read by the engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/content/package.hpp"
#include "core/import/bundle_reader.hpp"
#include "tests/support/bundle_packages.hpp"
#include "tests/support/raw_zip.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

struct CommandOutcome {
  int status = -1;
  std::string output;
};

// Runs a shell command and collects what it prints (standard error too).
CommandOutcome run(const std::string& command) {
  CommandOutcome outcome;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, got);
  int status = ::pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

class BundleRoundTrip : public StoreFixture {
 protected:
  // A test with media in every place a package can hold them: two Listening
  // recordings (one incompressible, one with zero bytes in it), a passage
  // image and a group diagram in Reading, and the Writing chart.
  void SetUp() override {
    StoreFixture::SetUp();
    media_ = {{"asset:noise", {randomBytes(300'000, 7), "audio/mpeg"}},
              {"asset:quiet", {std::string(200'000, '\0') + "end", "audio/wav"}},
              {"asset:passage", {"\x89PNG\r\n\x1a\n passage", "image/png"}},
              {"asset:diagram", {R"(<svg xmlns="http://www.w3.org/2000/svg" width="3" height="2"/>)", "image/svg+xml"}},
              {"asset:chart", {"chart with no type", ""}}};
    // What comes back is what was stored: the diagram as the PNG drawn
    // from it, the chart as plain bytes.
    for (auto& [ref, blob] : media_) {
      ASSERT_TRUE(engine_->store().putAsset(blob.bytes, blob.type, std::string(store::assetId(ref))).ok());
      blob = engine_->store().getAssetBlob(ref).value();
    }
    Json reading = gapPaper("reading", 1);
    reading["parts"][0]["passage"]["image"] = "asset:passage";
    reading["parts"][0]["groups"][0]["image"] = "asset:diagram";
    package_ = content::validatePackage(
                   testing::package("round",
                                    {{"reading", objectiveSection(reading, 1)},
                                     {"listening", objectiveSection(listeningPaper({"asset:noise", "asset:quiet"}), 2)},
                                     {"writing", writingWithChart("asset:chart")},
                                     {"speaking", speakingPaper()}}))
                   .value();
    ASSERT_TRUE(value("saveToLibrary", {{"value", package_}}).is_null());
    ASSERT_TRUE(engine_->exportBundle("round", bundle()).ok());
  }

  std::filesystem::path bundle() const { return work_.path() / "Quellmoor Borvan 7-Test-2.borvan.zip"; }

  std::map<std::string, store::MediaBlob> media_;
  Json package_;
  TempFolder work_;
};

TEST_F(BundleRoundTrip, GivesBackTheSamePackageWithNewReferencesAndTheSameMedia) {
  Result<import::BundleContents> read = import::readBundle(fileBytes(bundle()));
  ASSERT_TRUE(read.ok()) << read.failure().message;
  const import::BundleContents& contents = read.value();
  // Media come back in reference order: passage, diagram, noise, quiet, chart.
  std::vector<std::string> order = {"asset:passage", "asset:diagram", "asset:noise", "asset:quiet", "asset:chart"};
  ASSERT_EQ(contents.assets.size(), order.size());
  std::map<std::string, std::string> renamed;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const content::StagedAsset& asset = contents.assets[i];
    EXPECT_TRUE(asset.ref.starts_with("asset:")) << asset.ref;
    EXPECT_FALSE(media_.contains(asset.ref)) << asset.ref;
    EXPECT_EQ(asset.blob.bytes, media_[order[i]].bytes) << order[i];
    EXPECT_EQ(asset.blob.type, media_[order[i]].type) << order[i];
    renamed[asset.ref] = order[i];
  }
  Json back = contents.package;
  EXPECT_NE(back, package_);
  const std::string ref = back["sections"]["reading"]["paper"]["parts"][0]["passage"]["image"];
  back["sections"]["reading"]["paper"]["parts"][0]["passage"]["image"] = renamed[ref];
  for (Json* place :
       {&back["sections"]["reading"]["paper"]["parts"][0]["groups"][0]["image"],
        &back["sections"]["listening"]["paper"]["audio"][0]["url"],
        &back["sections"]["listening"]["paper"]["audio"][1]["url"], &back["sections"]["writing"]["tasks"][0]["image"]})
    *place = renamed[place->get<std::string>()];
  EXPECT_EQ(back, package_);
}

TEST_F(BundleRoundTrip, IsReadByTheCommonTools) {
  CommandOutcome tested = run("unzip -t " + quoted(bundle()));
  EXPECT_EQ(tested.status, 0) << tested.output;
  EXPECT_NE(tested.output.find("No errors detected"), std::string::npos) << tested.output;
  CommandOutcome listed = run("python3 -m zipfile -l " + quoted(bundle()));
  EXPECT_EQ(listed.status, 0) << listed.output;
  for (const char* name : {"Quellmoor Borvan 7/Test-2/assets/media-4", "Quellmoor Borvan 7/Test-2/metadata.json",
                           "Quellmoor Borvan 7/Test-2/assets.json", "Quellmoor Borvan 7/Test-2/speaking/section.json"})
    EXPECT_NE(listed.output.find(name), std::string::npos) << name << "\n" << listed.output;
}

// What `zip -1` makes of the same folder, written to a file (sizes in the
// local headers) or to a pipe (sizes after the data), with and without
// directory entries.
TEST_F(BundleRoundTrip, ReadsWhatZipWritesOfTheSameLayout) {
  std::filesystem::path unpacked = work_.path() / "unpacked";
  CommandOutcome unpacking = run("unzip -q " + quoted(bundle()) + " -d " + quoted(unpacked));
  ASSERT_EQ(unpacking.status, 0) << unpacking.output;
  const std::string cd = "cd " + quoted(unpacked) + " && ";
  struct Case {
    const char* what;
    std::string command;
  } cases[] = {
      {"to a file", cd + "zip -q -1 -r -D ../written.zip 'Quellmoor Borvan 7'"},
      {"to a pipe", cd + "zip -q -1 -r - 'Quellmoor Borvan 7' > ../streamed.zip"},
  };
  for (const Case& c : cases) {
    CommandOutcome zipped = run(c.command);
    ASSERT_EQ(zipped.status, 0) << c.what << ": " << zipped.output;
  }
  for (const char* name : {"written.zip", "streamed.zip"}) {
    Result<import::BundleContents> read = import::readBundle(fileBytes(work_.path() / name));
    ASSERT_TRUE(read.ok()) << name << ": " << read.failure().message;
    EXPECT_EQ(read.value().assets.size(), 5u) << name;
    EXPECT_EQ(read.value().assets[2].blob.bytes, media_["asset:noise"].bytes) << name;
  }
}

// An archive whose directory understates or overstates what an entry
// expands to is refused, whatever the entry holds.
TEST_F(BundleRoundTrip, RefusesEntriesThatDisagreeWithTheirDeclaredSize) {
  const std::string original = fileBytes(bundle());
  const std::string noise = "Quellmoor Borvan 7/Test-2/assets/media-2";
  for (std::uint32_t declared : {299'999u, 300'001u, 10u}) {
    std::string archive = original;
    patchDeclaredSize(archive, noise, declared);
    Result<import::BundleContents> read = import::readBundle(archive);
    ASSERT_FALSE(read.ok()) << declared;
    EXPECT_EQ(read.failure().message,
              "The archive is damaged: " + noise + " does not expand to the size its directory declares.")
        << declared;
  }
}

}  // namespace
}  // namespace tavrin::testing
