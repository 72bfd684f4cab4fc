// A restore killed between any two steps of its swap: the next engine on the
// folder finds either all the data it held before or all the restored data.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string_view>
#include <utility>

#include "core/store/restore_swap.hpp"
#include "tests/support/killable_child.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

// What a folder holds in each of its two databases.
struct Contents {
  Json note;     // a record of the local database
  Json journal;  // a journal entry of the preference store
};

Json valueOf(api::Dispatcher& dispatcher, const std::string& operation, const Json& arguments) {
  Answer answer = toAnswer(dispatcher.handle(api::Request{operation, arguments.dump(), {}}));
  EXPECT_TRUE(answer.ok()) << operation << ": " << answer.error();
  return answer.value;
}

void fill(const std::filesystem::path& folder, const std::string& mark) {
  Engine engine(folder);
  api::Dispatcher dispatcher(engine);
  valueOf(dispatcher, "putRecord", {{"key", "note"}, {"value", mark}});
  // Not a session's entry: a restore refuses a session's copy that is no session.
  valueOf(dispatcher, "putJournal", {{"name", "marks"}, {"value", {{"mark", mark}}}});
}

Contents read(const std::filesystem::path& folder) {
  Engine engine(folder);
  EXPECT_TRUE(engine.ownsDataFolder()) << engine.lockRefusal()->message;
  if (!engine.ownsDataFolder()) return {};
  api::Dispatcher dispatcher(engine);
  return {valueOf(dispatcher, "getRecord", {{"key", "note"}}), valueOf(dispatcher, "readJournal", {{"name", "marks"}})};
}

int foldersNamed(const std::filesystem::path& folder, std::string_view prefix) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(prefix)) ++count;
  return count;
}

// One swap (a restore, or the undo of one) killed after each of its renames
// in turn, until a run finishes before its kill: the next engine finds one of
// the two sides whole, and both were found.
struct KilledSwap {
  // Fills a fresh folder with the data the swap starts from.
  std::function<void(const std::filesystem::path&)> prepare;
  // The child's second argument: the backup, or "--undo".
  std::string what;
  std::string finishedLine;
  Contents before;
  Contents after;
  // How many replaced-… and undone-… folders each side leaves.
  std::pair<int, int> keptBefore;
  std::pair<int, int> keptAfter;
};

void killAtEveryStep(const KilledSwap& swap) {
  std::set<std::string> outcomes;
  bool finished = false;
  for (int killAfter = 1; !finished; ++killAfter) {
    ASSERT_LT(killAfter, 40) << "the swap never finished";
    SCOPED_TRACE("killed after rename " + std::to_string(killAfter));
    TempFolder folder;
    swap.prepare(folder.path());
    KillableChild child({TAVRIN_RESTORE_CHILD, folder.path().string(), swap.what, std::to_string(killAfter)});
    std::string line;
    finished = child.nextLine(line) && line == swap.finishedLine;
    int status = child.wait();
    if (finished) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed on its own";
    }

    Contents found = read(folder.path());
    bool wasBefore = found.note == swap.before.note && found.journal == swap.before.journal;
    bool wasAfter = found.note == swap.after.note && found.journal == swap.after.journal;
    EXPECT_TRUE(wasBefore || wasAfter) << "found " << found.note << " and " << found.journal;
    outcomes.insert(wasBefore ? "before" : wasAfter ? "after" : "neither");
    EXPECT_FALSE(std::filesystem::exists(store::restoreIntentFile(folder.path())));
    // Whatever was replaced is still kept aside, and nothing else is left.
    std::pair<int, int> kept{foldersNamed(folder.path(), store::kReplacedPrefix),
                             foldersNamed(folder.path(), store::kUndonePrefix)};
    EXPECT_EQ(kept, wasAfter ? swap.keptAfter : swap.keptBefore);
  }
  // The kills fell both before and after the point of no return.
  EXPECT_EQ(outcomes, (std::set<std::string>{"before", "after"}));
}

class RestoreCrash : public ::testing::Test {
 protected:
  void SetUp() override {
    fill(source_.path(), "restored");
    Engine engine(source_.path());
    ASSERT_TRUE(engine.backUpData(backup_).ok());
  }

  TempFolder source_;
  TempFolder elsewhere_;
  std::filesystem::path backup_ = elsewhere_.path() / "backup.sqlite";
  const Contents old_{"old", {{"mark", "old"}}};
  const Contents restored_{"restored", {{"mark", "restored"}}};
};

TEST_F(RestoreCrash, AKillAtEveryStepOfTheSwapLeavesTheOldOrTheRestoredDataWhole) {
  killAtEveryStep({[](const std::filesystem::path& folder) { fill(folder, "old"); },
                   backup_.string(),
                   "restored",
                   old_,
                   restored_,
                   {0, 0},
                   {1, 0}});
}

TEST_F(RestoreCrash, AKillAtEveryStepOfAnUndoLeavesTheRestoredOrTheEarlierDataWhole) {
  auto restoredOverOld = [this](const std::filesystem::path& folder) {
    fill(folder, "old");
    Engine engine(folder);
    ASSERT_TRUE(engine.restoreBackup(backup_, "backup.sqlite", nullptr).ok());
  };
  killAtEveryStep({restoredOverOld, "--undo", "undone", restored_, old_, {1, 0}, {0, 1}});
}

// The record is only ever written whole; one that names a place outside the
// data folder was not written by a restore, and nothing is moved for it.
TEST_F(RestoreCrash, ARecordNamingAPlaceOutsideTheFolderIsRefusedAndMovesNothing) {
  TempFolder folder;
  fill(folder.path(), "old");
  for (const char* text : {"../elsewhere\nreplaced-2026-12-31-180000\n", "restore-staging\n\n", ""}) {
    SCOPED_TRACE(text);
    std::ofstream(store::restoreIntentFile(folder.path())) << text;
    Engine engine(folder.path());
    ASSERT_FALSE(engine.ownsDataFolder());
    EXPECT_NE(engine.lockRefusal()->message.find("The record of an unfinished restore"), std::string::npos)
        << engine.lockRefusal()->message;
  }
  std::filesystem::remove(store::restoreIntentFile(folder.path()));
  EXPECT_EQ(read(folder.path()).note, "old");
}

}  // namespace
}  // namespace tavrin::testing
