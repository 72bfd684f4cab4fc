// A restore killed between any two steps of its swap: the next engine on the
// folder finds either all the data it held before or all the restored data.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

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
  valueOf(dispatcher, "putJournal", {{"name", "borvan.session"}, {"value", {{"mark", mark}}}});
}

Contents read(const std::filesystem::path& folder) {
  Engine engine(folder);
  EXPECT_TRUE(engine.ownsDataFolder()) << engine.lockRefusal()->message;
  if (!engine.ownsDataFolder()) return {};
  api::Dispatcher dispatcher(engine);
  return {valueOf(dispatcher, "getRecord", {{"key", "note"}}),
          valueOf(dispatcher, "readJournal", {{"name", "borvan.session"}})};
}

TEST(RestoreCrash, AKillAtEveryStepOfTheSwapLeavesTheOldOrTheRestoredDataWhole) {
  TempFolder source;
  TempFolder elsewhere;
  fill(source.path(), "restored");
  std::filesystem::path backup = elsewhere.path() / "backup.sqlite";
  {
    Engine engine(source.path());
    ASSERT_TRUE(engine.backUpData(backup).ok());
  }
  const Contents old{"old", {{"mark", "old"}}};
  const Contents restored{"restored", {{"mark", "restored"}}};

  std::set<std::string> outcomes;
  bool finished = false;
  for (int killAfter = 1; !finished; ++killAfter) {
    ASSERT_LT(killAfter, 40) << "the restore never finished";
    SCOPED_TRACE("killed after rename " + std::to_string(killAfter));
    TempFolder folder;
    fill(folder.path(), "old");
    KillableChild child({TAVRIN_RESTORE_CHILD, folder.path().string(), backup.string(), std::to_string(killAfter)});
    std::string line;
    finished = child.nextLine(line) && line == "restored";
    int status = child.wait();
    if (finished) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed on its own";
    }

    Contents found = read(folder.path());
    bool wasOld = found.note == old.note && found.journal == old.journal;
    bool wasRestored = found.note == restored.note && found.journal == restored.journal;
    EXPECT_TRUE(wasOld || wasRestored) << "found " << found.note << " and " << found.journal;
    outcomes.insert(wasOld ? "old" : wasRestored ? "restored" : "neither");
    EXPECT_FALSE(std::filesystem::exists(store::restoreIntentFile(folder.path())));
    // Whatever was replaced is still kept aside.
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      if (entry.path().filename().string().starts_with("replaced-")) ++kept;
    EXPECT_EQ(kept, wasRestored ? 1 : 0);
  }
  // The kills fell both before and after the point of no return.
  EXPECT_EQ(outcomes, (std::set<std::string>{"old", "restored"}));
}

// The record is only ever written whole; one that names a place outside the
// data folder was not written by a restore, and nothing is moved for it.
TEST(RestoreCrash, ARecordNamingAPlaceOutsideTheFolderIsRefusedAndMovesNothing) {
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
