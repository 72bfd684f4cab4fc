// The library screen reads the summaries kept beside the packages, and shows
// exactly what it showed when it read every package, whatever state the
// summaries are in: made by the library, missing (data of an earlier
// version), made from another text, damaged, left by a removed package, or
// brought back by a restore.
#include <gtest/gtest.h>

#include <functional>

#include "core/content/package.hpp"
#include "core/content/package_summary.hpp"
#include "core/library/book_groups.hpp"
#include "tests/support/library_fixture.hpp"

namespace tavrin::testing {
namespace {

Json bookTest(const std::string& id, int book, int test, const std::string& title) {
  Json made = readingPackage(id);
  made["book"] = "Quellmoor Borvan " + std::to_string(book);
  made["test"] = test;
  made["title"] = title;
  return made;
}

// Without the defaults validation fills in, as an earlier version or a hand
// may have stored i
Json bareWriting(const std::string& id) {
  Json made = package(id, {{"writing", {{"title", "W"}, {"tasks", {{{"prompt", "One"}}, {{"prompt", "Two"}}}}}}});
  made["book"] = "Own tests";
  return made;
}

class LibrarySummaries : public StoreFixture {
 protected:
  std::uint64_t validations() { return engine_->library().packagesValidatedByListing(); }
  void put(const std::string& key, const Json& value) {
    ASSERT_TRUE(call("putRecord", {{"key", key}, {"value", value}}).ok());
  }
  void save(const Json& package) { ASSERT_TRUE(call("saveToLibrary", {{"value", package}}).ok()); }

  // The overview as the screen had it before summaries were kept: every
  // stored package read, validated, grouped and cut down to its summary.
  Json overviewOfPackages() {
    Json packages = Json::array();
    for (const Json& stored : value("listRecords", {{"prefix", "library:"}}))
      packages.push_back(content::validatePackage(stored).value());
    Json groups = library::groupLibrary(packages);
    for (Json& group : groups)
      for (Json& test : group["tests"]) test = content::packageSummary(test);
    return {{"count", packages.size()},
            {"groups", groups},
            {"progress", {{"inProgress", false}, {"resume", nullptr}, {"expand", nullptr}}}};
  }
};

struct StoredLibrary {
  const char* what;
  std::function<void()> store;
  // How many packages the first overview judges afresh.
  std::uint64_t validated;
};

TEST_F(LibrarySummaries, TheOverviewShowsWhatThePackagesSayInEveryStateOfTheirSummaries) {
  const StoredLibrary libraries[] = {
      {"saved by the library",
       [this] {
         save(bookTest("b", 7, 2, "Second"));
         save(bookTest("a", 7, 1, "First"));
         save(speakingPackage("s"));
       },
       0},
      {"stored by an earlier version, with no summaries",
       [this] {
         put("library:a", bookTest("a", 5, 1, "First"));
         put("library:w", bareWriting("w"));
       },
       2},
      {"a package changed past the library after its summary was made",
       [this] {
         save(bookTest("a", 7, 1, "First"));
         save(bookTest("b", 7, 2, "Second"));
         put("library:a", bookTest("a", 9, 3, "Renamed"));
       },
       1},
      {"damaged summaries",
       [this] {
         save(bookTest("a", 7, 1, "First"));
         save(bookTest("b", 7, 2, "Second"));
         save(bookTest("c", 7, 3, "Third"));
         put("librarySummary:a", "not a summary");
         put("librarySummary:b", {{"package", 5}, {"asStored", true}, {"summary", {}}});
         sql("UPDATE records SET value = '{' WHERE key = 'librarySummary:c'");
       },
       3},
      {"a summary whose package was removed",
       [this] {
         save(bookTest("a", 7, 1, "First"));
         save(bookTest("gone", 7, 2, "Gone"));
         sql("DELETE FROM records WHERE key = 'library:gone'");
       },
       0},
      {"a restored backup whose summaries were made from other texts",
       [this] {
         save(bookTest("a", 7, 1, "First"));
         save(bookTest("b", 8, 1, "Kept"));
         put("library:b", bookTest("b", 8, 1, "Changed before the backup"));
         sql("DELETE FROM records WHERE key = 'librarySummary:a'");
         std::filesystem::path file = folder_.path().parent_path() / (folder_.path().filename().string() + ".bak");
         ASSERT_TRUE(engine_->backUpData(file).ok());
         // What the restore replaces: other tests, with summaries of their own.
         save(bookTest("a", 4, 4, "Replaced"));
         save(bookTest("c", 4, 1, "Replaced too"));
         ASSERT_TRUE(dispatcher_->restoreBackup(file, "backup.sqlite").ok());
         std::filesystem::remove(file);
       },
       2},
  };
  for (const StoredLibrary& library : libraries) {
    SCOPED_TRACE(library.what);
    close();
    std::filesystem::remove_all(folder_.path());
    std::filesystem::create_directories(folder_.path());
    open();
    library.store();
    std::uint64_t before = validations();
    Json expected = overviewOfPackages();
    ASSERT_GT(expected["count"].get<int>(), 0);
    EXPECT_EQ(value("libraryOverview"), expected);
    EXPECT_EQ(validations() - before, library.validated);
    // Built once: neither a second look nor a restart judges anything again.
    EXPECT_EQ(value("libraryOverview"), expected);
    open();
    EXPECT_EQ(value("libraryOverview"), expected);
    EXPECT_EQ(validations(), 0u);
    EXPECT_EQ(value("listRecords", {{"prefix", "librarySummary:"}}).size(), expected["count"].get<std::size_t>());
  }
}

// A damaged package is reported when the listing meets it, however good its
// summary looked, on the first look after a restart too.
TEST_F(LibrarySummaries, ADamagedPackageFailsTheOverviewWithItsErrorEveryTime) {
  save(bookTest("a", 7, 1, "First"));
  save(bookTest("b", 7, 2, "Second"));
  ASSERT_TRUE(call("libraryOverview").ok());
  Json broken = bookTest("b", 7, 2, "Second");
  broken["sections"]["reading"]["key"] = gapKey(13, {7, 12});
  put("library:b", broken);
  const std::string missing =
      "Error: reading: missing answers for 7, 12. Complete the key before saving or starting a scored test.";
  EXPECT_EQ(call("libraryOverview").error(), missing);
  EXPECT_EQ(call("libraryOverview").error(), missing);
  open();
  EXPECT_EQ(call("libraryOverview").error(), missing);
  sql("UPDATE records SET value = '{\"id\":' WHERE key = 'library:b'");
  EXPECT_TRUE(call("libraryOverview").error().starts_with("Error: A stored record is damaged: "))
      << call("libraryOverview").error();
  save(bookTest("b", 7, 2, "Second"));
  EXPECT_EQ(value("libraryOverview")["count"], 2);
}

// The summary lands with its package or not at all.
TEST_F(LibrarySummaries, ASaveThatFailsLeavesNeitherThePackageNorItsSummary) {
  faults_->failWrites = true;
  EXPECT_FALSE(call("saveToLibrary", {{"value", speakingPackage("s")}}).ok());
  faults_->failWrites = false;
  EXPECT_EQ(value("getRecord", {{"key", "library:s"}}), nullptr);
  EXPECT_EQ(value("getRecord", {{"key", "librarySummary:s"}}), nullptr);
}

}  // namespace
}  // namespace tavrin::testing
