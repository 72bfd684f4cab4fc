// Which replaced-… folder an undo takes back: only one a restore named, that
// still holds a local database, the newest by its moment and then by its
// number within that second.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/store/restore_swap.hpp"
#include "core/store/restore_undo.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

TEST(LastRestore, IsTheNewestReplacedFolderARestoreNamedThatStillHoldsADatabase) {
  TempFolder folder;
  const std::int64_t restoredAt = 1'767'300'000'750;
  const std::string moment = store::folderForMoment(folder.path(), store::kReplacedPrefix, restoredAt).filename();
  const std::string later =
      store::folderForMoment(folder.path(), store::kReplacedPrefix, restoredAt + 60'000).filename();
  auto make = [&](const std::string& name, bool withDatabase) {
    std::filesystem::create_directory(folder.path() / name);
    if (withDatabase) std::ofstream(folder.path() / name / "borvan-local-v2.sqlite") << "SQLite format 3";
  };
  EXPECT_FALSE(store::lastRestore(folder.path()));

  make(moment, true);
  make(moment + "-2", true);
  // Numbered within the second as numbers, not as text: 10 comes after 2.
  make(moment + "-10", true);
  // An undo took its data back already.
  make(later, false);
  make("replaced-by-hand", true);
  make(std::string(store::kUndonePrefix) + later.substr(store::kReplacedPrefix.size()), true);
  std::ofstream(folder.path() / (later + "-2")) << "a file, not a folder";

  std::optional<store::ReplacedData> last = store::lastRestore(folder.path());
  ASSERT_TRUE(last);
  EXPECT_EQ(last->folder, folder.path() / (moment + "-10"));
  EXPECT_EQ(last->restoredAt, restoredAt / 1000 * 1000);
}

}  // namespace
}  // namespace tavrin::testing
