/*
 * Saves packages through the dispatcher, alone or together with staged media, and reads records,
 * listings and table counts back to see what was kept. A save with media takes two steps: bytes
 * are staged under a reference, then one call brings the package and the list of references to
 * store with it. That call uses up the staging, on success and also when its package argument is
 * missing. After a write that is made to fail halfway, the engine is reopened before the check, so
 * the answer comes from the disk.
 */
#include <gtest/gtest.h>

#include "tests/support/library_fixture.hpp"

namespace tavrin::testing {
namespace {

class LibrarySave : public StoreFixture {
 protected:
  // The bytes travel as the raw body beside the JSON arguments, so they may hold zero bytes. The
  // type given here comes back later as the content type of the stored asset.
  Answer stage(const std::string& ref, std::string bytes, const std::string& type = "audio/mp4") {
    return callRaw("stageAsset", std::move(bytes), {{"ref", ref}, {"type", type}});
  }
  // A flat braced list of strings passed as `refs` becomes a JSON array, because its elements are
  // not pairs themselves.
  Answer saveWithAssets(const Json& package, const Json& refs) {
    return call("saveToLibraryWithAssets", {{"value", package}, {"assets", refs}});
  }
  // The table name is joined into the SQL text as it stands, so pass only a literal name.
  int64_t count(const std::string& table) { return scalar("SELECT count(*) FROM " + table); }
};

// A package with its recording, as an importer makes it.
Json listeningPackage(const std::string& id, const std::string& audio = "asset:track-1") {
  // The key answers all ten gaps, so the package passes validation and a test can spoil one part
  // of it at a time.
  Json paper = gapPaper("listening", 10);
  paper["audio"][0]["url"] = audio;
  return package(id, {{"listening", {{"paper", paper}, {"key", gapKey(10)}}}});
}

TEST_F(LibrarySave, SavedPackagesListInKeyOrderValidatedAndReplaceTheirNamesakes) {
  // The tasks carry only their prompts, so the duration and the word minimum checked below can
  // only come from validation.
  Json writing =
      package("b-writing", {{"writing", {{"title", "W"}, {"tasks", {{{"prompt", "One"}}, {{"prompt", "Two"}}}}}}});
  // The packages go in as c, b, a, so a listing in saving order would fail the checks below.
  ASSERT_TRUE(call("saveToLibrary", {{"value", speakingPackage("c-talk")}}).ok());
  ASSERT_TRUE(call("saveToLibrary", {{"value", writing}}).ok());
  ASSERT_TRUE(call("saveToLibrary", {{"value", readingPackage("a-read")}}).ok());
  // The fourth save reuses the id c-talk, which is why three packages are listed and not four.
  Json replaced = speakingPackage("c-talk");
  replaced["title"] = "Test 2, corrected";
  ASSERT_TRUE(call("saveToLibrary", {{"value", replaced}}).ok());

  Json listed = value("listLibrary");
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0]["id"], "a-read");
  EXPECT_EQ(listed[1]["sections"]["writing"]["durationSeconds"], 3600);  // stored validated
  EXPECT_EQ(listed[2], replaced);
  // The record is read without the listing, which shows that the defaults are in the stored text
  // and not added on reading.
  EXPECT_EQ(value("getRecord", {{"key", "library:b-writing"}})["sections"]["writing"]["tasks"][1]["minWords"], 250);
}

TEST_F(LibrarySave, OneDamagedStoredPackageFailsTheWholeListing) {
  ASSERT_TRUE(call("saveToLibrary", {{"value", speakingPackage("good")}}).ok());
  Json damaged = speakingPackage("bad");
  damaged["sections"] = Json::object();
  // putRecord goes past the library, whose own save would refuse a package without sections.
  ASSERT_TRUE(call("putRecord", {{"key", "library:bad"}, {"value", damaged}}).ok());
  EXPECT_EQ(call("listLibrary").error(), "Error: At least one section is required.");
}

TEST_F(LibrarySave, AnInvalidPackageIsNotStored) {
  Json invalid = readingPackage("r", 13);
  // The key leaves out question 4 of 13, and the message has to name exactly that number.
  invalid["sections"]["reading"]["key"] = gapKey(13, {4});
  EXPECT_EQ(call("saveToLibrary", {{"value", invalid}}).message,
            "reading: missing answers for 4. Complete the key before saving or starting a scored test.");
  EXPECT_EQ(value("getRecord", {{"key", "library:r"}}), nullptr);
}

TEST_F(LibrarySave, AQueuedSaveThatFailsSetsTheSaveError) {
  faults_->failWrites = true;
  EXPECT_EQ(call("saveToLibrary", {{"value", speakingPackage("s")}}).error(), "SQLITE_IOERR: disk I/O error");
  // The failure outlives the call that met it: the save state keeps the same error text, wrapped
  // in advice for the user.
  EXPECT_EQ(value("saveState")["error"],
            "Local save failed: SQLITE_IOERR: disk I/O error. Keep this window open and export your work.");
}

TEST_F(LibrarySave, StagedMediaAreStoredWithThePackageUnderTheirIdentifiers) {
  // The length 4 is needed: without it the string would end at the leading zero byte and be empty.
  ASSERT_TRUE(stage("asset:track-1", std::string("\0m4a", 4)).ok());
  ASSERT_TRUE(stage("asset:chart", "GIF89a chart", "image/gif").ok());
  ASSERT_TRUE(stage("asset:unused", "left over").ok());
  ASSERT_TRUE(saveWithAssets(listeningPackage("l1"), {"asset:track-1", "asset:chart"}).ok());

  EXPECT_EQ(value("listLibrary")[0]["id"], "l1");
  Answer track = call("getAssetBlob", {{"ref", "asset:track-1"}});
  EXPECT_EQ(track.body, std::string("\0m4a", 4));
  EXPECT_EQ(track.contentType, "audio/mp4");
  EXPECT_EQ(call("getAssetBlob", {{"ref", "asset:chart"}}).contentType, "image/gif");
  // Staged bytes that the save did not name are dropped with the rest.
  EXPECT_EQ(count("assets"), 2);
  // These bytes were staged before the first save, so finding them missing shows that the first
  // save cleared them.
  EXPECT_EQ(saveWithAssets(listeningPackage("l2"), {"asset:unused"}).message, "Missing staged file: asset:unused");
  EXPECT_EQ(value("getRecord", {{"key", "library:l2"}}), nullptr);
}

TEST_F(LibrarySave, OnlyMediaReferencesMayTravelWithAPackage) {
  ASSERT_TRUE(stage("recording:take-1", "pcm").ok());
  ASSERT_TRUE(stage("asset:track-1", "m4a").ok());
  // One bad reference fails the whole save, so the valid track beside it is not stored either.
  EXPECT_EQ(saveWithAssets(listeningPackage("l1"), {"asset:track-1", "recording:take-1"}).error(),
            "Error: Invalid asset reference.");
  EXPECT_EQ(value("getRecord", {{"key", "library:l1"}}), nullptr);
  EXPECT_EQ(count("assets"), 0);
  EXPECT_EQ(count("recordingSessions"), 0);

  // The package is validated before the references are looked at.
  Json invalid = listeningPackage("l1");
  // The package and the reference are both wrong here, so the message tells which check came
  // first.
  invalid["sections"]["listening"]["paper"]["audio"] = Json::array();
  EXPECT_EQ(saveWithAssets(invalid, {"recording:take-1"}).message,
            "Listening tests need at least one entry in \"audio\".");
}

TEST_F(LibrarySave, AFailedSaveLeavesNeitherThePackageNorAnyMedia) {
  // The earlier version has a different audio address, so the check after the failure can tell
  // which version survived.
  ASSERT_TRUE(call("saveToLibrary", {{"value", listeningPackage("l1", "/demo/part1.m4a")}}).ok());
  // Media large enough that the first is spilled to the log before the
  // second runs out of room: the failure comes in the middle of the write.
  std::string audio(3 << 20, 'a');
  // Each recording takes 3 MiB and the space left is 4 MiB, so the first fits and the two
  // together, 6 MiB, do not.
  ASSERT_TRUE(stage("asset:track-1", audio).ok());
  ASSERT_TRUE(stage("asset:track-2", audio).ok());
  faults_->spaceLeft = 4 << 20;
  Answer failed = saveWithAssets(listeningPackage("l1"), {"asset:track-1", "asset:track-2"});
  EXPECT_EQ(failed.error(), "SQLITE_FULL: database or disk is full");
  // The save went around the queue, so the save indicator is not touched.
  EXPECT_EQ(value("saveState"), Json({{"pending", 0}}));

  faults_->spaceLeft = -1;
  open();  // what is on disk, read by a new engine
  EXPECT_EQ(count("assets"), 0);
  EXPECT_EQ(value("listLibrary")[0]["sections"]["listening"]["paper"]["audio"][0]["url"], "/demo/part1.m4a");

  // A commit that cannot be written fails the same way.
  ASSERT_TRUE(stage("asset:track-1", "m4a").ok());
  // The fault is set after staging, so the save is the only call that meets it.
  faults_->failWrites = true;
  EXPECT_EQ(saveWithAssets(listeningPackage("l2"), {"asset:track-1"}).error(), "SQLITE_IOERR: disk I/O error");
  faults_->failWrites = false;
  open();
  EXPECT_EQ(count("assets"), 0);
  EXPECT_EQ(value("getRecord", {{"key", "library:l2"}}), nullptr);
}

TEST_F(LibrarySave, TheSaveWithMediaLandsAfterEveryQueuedWrite) {
  Json older = listeningPackage("l1", "/demo/part1.m4a");
  // This write may still be queued when the save below starts. If the save overtook it, the older
  // package would land last and the record would show the demo address.
  call("putRecordInBackground", {{"key", "library:l1"}, {"value", older}});
  ASSERT_TRUE(stage("asset:track-1", "m4a").ok());
  ASSERT_TRUE(saveWithAssets(listeningPackage("l1"), {"asset:track-1"}).ok());
  EXPECT_EQ(value("getRecord", {{"key", "library:l1"}}), listeningPackage("l1"));
}

TEST_F(LibrarySave, DiscardedStagingIsGone) {
  ASSERT_TRUE(stage("asset:track-1", "m4a").ok());
  ASSERT_TRUE(call("discardStagedAssets").ok());
  EXPECT_EQ(saveWithAssets(listeningPackage("l1"), {"asset:track-1"}).message, "Missing staged file: asset:track-1");
  EXPECT_EQ(callRaw("stageAsset", "x", {}).message, "Missing argument: ref");

  // A save that cannot start drops the staging all the same.
  ASSERT_TRUE(stage("asset:track-1", "m4a").ok());
  // The call fails for want of a package, and the complete call after it then finds the staged
  // track gone.
  EXPECT_EQ(call("saveToLibraryWithAssets", {{"assets", {"asset:track-1"}}}).message, "Missing argument: value");
  EXPECT_EQ(saveWithAssets(listeningPackage("l1"), {"asset:track-1"}).message, "Missing staged file: asset:track-1");
}

}  // namespace
}  // namespace tavrin::testing
