// The library listing validates each stored package once, and again only
// when its stored text changes, whoever changed it: the summary kept beside
// each package names the text it was made from.
#include <gtest/gtest.h>

#include "core/common/json_reader.hpp"
#include "core/content/package.hpp"
#include "tests/support/library_fixture.hpp"

namespace tavrin::testing {
namespace {

class LibraryListing : public StoreFixture {
 protected:
  std::uint64_t validations() { return engine_->library().packagesValidatedByListing(); }
  void put(const std::string& key, const Json& value) {
    ASSERT_TRUE(call("putRecord", {{"key", key}, {"value", value}}).ok());
  }
};

TEST_F(LibraryListing, ValidatesWhatItDidNotStoreItselfOnce) {
  ASSERT_TRUE(call("saveToLibrary", {{"value", readingPackage("a")}}).ok());
  ASSERT_TRUE(call("saveToLibrary", {{"value", speakingPackage("b")}}).ok());
  EXPECT_EQ(value("listLibrary").size(), 2u);
  EXPECT_EQ(validations(), 0u);

  // Written past the library, without the defaults validation fills in.
  Json bare = package("c", {{"writing", {{"title", "W"}, {"tasks", {{{"prompt", "One"}}, {{"prompt", "Two"}}}}}}});
  put("library:c", bare);
  Json listed = value("listLibrary");
  EXPECT_EQ(validations(), 1u);
  EXPECT_EQ(listed[2], content::validatePackage(bare).value());
  EXPECT_EQ(listed[2]["sections"]["writing"]["durationSeconds"], 3600);
  EXPECT_EQ(value("listLibrary"), listed);
  EXPECT_EQ(validations(), 1u);
  // The summaries outlast a restart. Only the package whose stored text is
  // not its validated form is validated again, to answer the validated form.
  open();
  EXPECT_EQ(value("listLibrary"), listed);
  EXPECT_EQ(validations(), 1u);
  EXPECT_EQ(value("listLibrary"), listed);
  EXPECT_EQ(validations(), 1u);
}

// A package listed before and then replaced by an invalid one fails the
// listing, as it would have the first time.
TEST_F(LibraryListing, FailsWhenAListedPackageTurnsInvalid) {
  ASSERT_TRUE(call("saveToLibrary", {{"value", speakingPackage("kept")}}).ok());
  ASSERT_TRUE(call("saveToLibrary", {{"value", readingPackage("changed")}}).ok());
  ASSERT_TRUE(call("listLibrary").ok());
  Json broken = readingPackage("changed", 13);
  broken["sections"]["reading"]["key"] = gapKey(13, {7, 12});
  put("library:changed", broken);
  EXPECT_EQ(call("listLibrary").error(),
            "Error: reading: missing answers for 7, 12. Complete the key before saving or starting a scored test.");
  EXPECT_EQ(call("listLibrary").error(),
            "Error: reading: missing answers for 7, 12. Complete the key before saving or starting a scored test.");
  ASSERT_TRUE(call("saveToLibrary", {{"value", readingPackage("changed")}}).ok());
  EXPECT_EQ(value("listLibrary").size(), 2u);
  put("library:changed", "not a package");
  EXPECT_EQ(call("listLibrary").error(), "Error: (root): Invalid input");
}

TEST_F(LibraryListing, AnswersTheSameAsTheEngineListsAndDropsRemovedPackages) {
  ASSERT_TRUE(call("saveToLibrary", {{"value", readingPackage("a")}}).ok());
  put("library:b", speakingPackage("b"));
  Json listed = value("listLibrary");
  EXPECT_EQ(listed, engine_->library().listLibrary().value());
  EXPECT_EQ(listed, readJson(engine_->library().listLibraryText().value()).value());
  sql("DELETE FROM records WHERE key = 'library:a'");
  EXPECT_EQ(value("listLibrary"), Json::array({listed[1]}));
}

}  // namespace
}  // namespace tavrin::testing
