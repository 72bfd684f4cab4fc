// Backing up and restoring a data folder through the dispatcher, as both
// fronts do: a backup taken while answers arrive, restored into the running
// engine and into a fresh folder, and the files a restore must refuse.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "core/store/backup_format.hpp"
#include "tests/support/exam_fixture.hpp"
#include "tests/support/library_packages.hpp"

namespace tavrin::testing {
namespace {

class BackupRestore : public ExamFixture {
 protected:
  // The backup a browser downloads, saved to `file`.
  std::filesystem::path backUp(const std::string& name = "backup.sqlite") {
    api::Response response = dispatcher_->handle(api::Request{"backUpData", "", {}});
    EXPECT_EQ(response.status, 200) << response.body;
    EXPECT_NE(response.file, nullptr);
    std::filesystem::path file = elsewhere_.path() / name;
    std::string bytes(response.file ? response.file->size() : 0, '\0');
    if (response.file) EXPECT_TRUE(response.file->readAt(0, bytes.data(), bytes.size()).ok());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

  static std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The browser's restore: the file's bytes uploaded under its name.
  Answer restore(const std::filesystem::path& file) {
    return callRaw("restoreBackup", readFile(file), {{"name", file.filename().string()}});
  }

  // The data folder's two databases, byte for byte.
  std::string liveFiles() {
    return readFile(Engine::databaseFile(folder_.path())) + readFile(Engine::preferenceFile(folder_.path()));
  }

  static void edit(const std::filesystem::path& file, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  static std::string text(const std::filesystem::path& file, const std::string& query) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, query.c_str(), -1, &row, nullptr);
    std::string answer = sqlite3_step(row) == SQLITE_ROW && sqlite3_column_text(row, 0)
                             ? reinterpret_cast<const char*>(sqlite3_column_text(row, 0))
                             : "";
    sqlite3_finalize(row);
    sqlite3_close(db);
    return answer;
  }

  TempFolder elsewhere_;
};

// The answers of question 2 are "answer 0", "answer 1", …; the number of the
// last one a backup holds.
int lastAnswerIn(const std::string& sessionText) {
  if (sessionText.empty()) return -1;
  Json session = Json::parse(sessionText);
  std::string answer = session["responses"].value("2", "");
  return answer.empty() ? -1 : std::stoi(answer.substr(std::string("answer ").size()));
}

TEST_F(BackupRestore, ABackupTakenWhileAnswersArriveHoldsEveryAcknowledgedAnswerAndRestoresTheRunningTest) {
  Json session = start();
  std::atomic<int> acknowledged = -1;
  std::atomic<bool> stop = false;
  std::thread candidate([&] {
    for (int i = 0; !stop; ++i) {
      Answer answer = call("exam.answer", {{"n", 2}, {"value", "answer " + std::to_string(i)}});
      ASSERT_TRUE(answer.ok()) << answer.error();
      acknowledged = i;
    }
  });
  while (acknowledged < 20) std::this_thread::yield();
  std::vector<std::pair<int, std::filesystem::path>> backups;
  for (int round = 0; round < 3; ++round) {
    int before = acknowledged;
    backups.emplace_back(before, backUp("backup-" + std::to_string(round) + ".sqlite"));
  }
  stop = true;
  candidate.join();

  for (const auto& [before, file] : backups) {
    SCOPED_TRACE(file.string());
    EXPECT_EQ(integrityCheck(file), "ok");
    EXPECT_EQ(text(file, "SELECT format FROM tavrinBackup"), store::kBackupFormat);
    // The journal's copy and the database's record both hold it.
    std::string journal = text(file, "SELECT value FROM backupPreferences WHERE key = 'borvan.journal.borvan.session'");
    std::string record = text(file, "SELECT value FROM records WHERE key = 'borvan.session'");
    EXPECT_GE(lastAnswerIn(journal), before);
    EXPECT_GE(lastAnswerIn(record), before);
  }

  // Restored into a fresh data folder, the running test comes back.
  const auto& [before, file] = backups.back();
  TempFolder fresh;
  Engine engine(fresh.path(), EngineSettings{&time_});
  api::Dispatcher dispatcher(engine);
  ASSERT_TRUE(dispatcher.restoreBackup(file, file.filename().string()).ok());
  api::Response hydrated = dispatcher.handle(api::Request{"hydrateExamStore", "{}", {}});
  ASSERT_EQ(hydrated.status, 200) << hydrated.body;
  Json state = Json::parse(hydrated.body)["value"]["state"];
  EXPECT_EQ(state["phase"], "running");
  EXPECT_EQ(state["session"]["id"], session["id"]);
  EXPECT_GE(lastAnswerIn(state["session"].dump()), before);
  EXPECT_EQ(text(Engine::databaseFile(fresh.path()), "SELECT count(*) FROM sqlite_schema WHERE name LIKE '%ackup%'"),
            "0");
}

TEST_F(BackupRestore, RestoringIntoTheRunningEngineKeepsTheReplacedDataAndWorksOnTheRestoredStores) {
  value("putRecord", {{"key", "note"}, {"value", "before the backup"}});
  // A journal entry of no session: the restore reads a session's copy as the
  // exam store would and refuses one that is not a session.
  value("putJournal", {{"name", "notes"}, {"value", {{"marker", 1}}}});
  std::filesystem::path file = backUp();
  value("putRecord", {{"key", "note"}, {"value", "after the backup"}});
  value("putRecord", {{"key", "later"}, {"value", true}});

  Answer restored = restore(file);
  ASSERT_TRUE(restored.ok()) << restored.error();
  std::filesystem::path replaced = restored.value["replaced"].get<std::string>();
  EXPECT_EQ(replaced.parent_path(), folder_.path());
  EXPECT_TRUE(replaced.filename().string().starts_with("replaced-"));

  // The operations now reach the restored stores.
  EXPECT_EQ(value("getRecord", {{"key", "note"}}), "before the backup");
  EXPECT_EQ(value("getRecord", {{"key", "later"}}), nullptr);
  EXPECT_EQ(value("readJournal", {{"name", "notes"}}), Json({{"marker", 1}}));
  value("putRecord", {{"key", "note"}, {"value", "written after the restore"}});
  EXPECT_EQ(value("getRecord", {{"key", "note"}}), "written after the restore");

  // What was replaced is kept whole beside it.
  EXPECT_EQ(integrityCheck(replaced / "borvan-local-v2.sqlite"), "ok");
  EXPECT_EQ(text(replaced / "borvan-local-v2.sqlite", "SELECT value FROM records WHERE key = 'note'"),
            "\"after the backup\"");
  EXPECT_TRUE(std::filesystem::exists(replaced / "preferences.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "restore-staging"));
}

// A page's live link reads the stores a restore replaces: a link open when
// the restore begins ends, and one opened afterwards follows the new stores
// (a failed write on the new queue shows on it).
TEST_F(BackupRestore, ALinkOpenAtARestoreEndsAndALaterOneFollowsTheNewStores) {
  std::filesystem::path file = backUp();
  std::atomic<bool> linked = false;
  auto follow = [&](std::function<bool(const Json&)> wanted) {
    api::Response response = dispatcher_->handle(api::Request{"link", R"({"owner":"tab","page":"p"})", {}});
    EXPECT_TRUE(response.stream);
    bool seen = false;
    response.stream->run([&](std::string piece) {
      linked = true;
      if (wanted(readJson(piece).value())) seen = true;
      return !seen;
    });
    return seen;
  };
  std::thread before([&] { EXPECT_FALSE(follow([](const Json&) { return false; })); });
  while (!linked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Answer restored = restore(file);
  ASSERT_TRUE(restored.ok()) << restored.error();
  before.join();
  faults_->failWrites = true;
  EXPECT_FALSE(call("putRecord", {{"key", "after the restore"}, {"value", 1}}).ok());
  faults_->failWrites = false;
  EXPECT_TRUE(follow([](const Json& piece) { return piece.contains("save") && piece["save"].contains("error"); }));
  EXPECT_TRUE(value("saveState").contains("error"));
  value("putRecord", {{"key", "after the restore"}, {"value", 2}});
  EXPECT_EQ(value("getRecord", {{"key", "after the restore"}}), 2);
}

TEST_F(BackupRestore, ADamagedOrForeignFileIsRefusedAndNothingIsReplaced) {
  start();
  value("exam.answer", {{"n", 2}, {"value", "kept"}});
  std::filesystem::path good = backUp();
  const std::string suffix = " Nothing was restored.";

  struct Case {
    std::string name;
    std::function<void(const std::filesystem::path&)> make;
    std::string message;
  };
  auto copyOfGood = [&](const std::filesystem::path& to) { std::filesystem::copy_file(good, to); };
  std::vector<Case> cases = {
      {"notes.txt", [](auto& to) { std::ofstream(to) << "just some text, long enough to have a header"; },
       "notes.txt is not a Tavrin backup." + suffix},
      {"empty.sqlite", [](auto& to) { std::ofstream{to}; }, "empty.sqlite is not a Tavrin backup." + suffix},
      {"foreign.sqlite",
       [](auto& to) { edit(to, "CREATE TABLE birds (name TEXT); INSERT INTO birds VALUES ('wren');"); },
       "foreign.sqlite is not a Tavrin backup." + suffix},
      {"live.sqlite",
       // The local database itself, copied whole: the right tables, no marker.
       [&](auto& to) {
         sqlite3* db = nullptr;
         sqlite3_open(Engine::databaseFile(folder_.path()).c_str(), &db);
         sqlite3_exec(db, ("VACUUM INTO '" + to.string() + "'").c_str(), nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "live.sqlite is not a Tavrin backup." + suffix},
      {"newer.sqlite",
       [&](auto& to) {
         copyOfGood(to);
         edit(to, "UPDATE tavrinBackup SET formatVersion = 2");
       },
       "The backup newer.sqlite was made by a newer version of Tavrin." + suffix},
      {"newer-database.sqlite",
       [&](auto& to) {
         copyOfGood(to);
         edit(to, "PRAGMA user_version = 3");
       },
       "The backup newer-database.sqlite was made by a newer version of Tavrin." + suffix},
      {"trigger.sqlite",
       [&](auto& to) {
         copyOfGood(to);
         edit(to, "CREATE TRIGGER t AFTER INSERT ON records BEGIN DELETE FROM assets; END");
       },
       "trigger.sqlite is not a Tavrin backup." + suffix},
      {"second-marker.sqlite",
       [&](auto& to) {
         copyOfGood(to);
         edit(to, "INSERT INTO tavrinBackup SELECT * FROM tavrinBackup");
       },
       "second-marker.sqlite is not a Tavrin backup." + suffix},
      {"truncated.sqlite",
       [&](auto& to) {
         std::string bytes = readFile(good);
         std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
       },
       ""},
      {"damaged.sqlite",
       [&](auto& to) {
         std::string bytes = readFile(good);
         // Past the first page (the header and the schema), every byte of one page overwritten.
         for (std::size_t i = 4096 + 100; i < 4096 * 2 && i < bytes.size(); ++i) bytes[i] = '\x5a';
         std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
       },
       ""},
  };
  std::string before = liveFiles();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::filesystem::path file = elsewhere_.path() / test.name;
    test.make(file);
    Answer refused = restore(file);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.kind, "Error");
    if (!test.message.empty()) {
      EXPECT_EQ(refused.message, test.message);
    } else {
      EXPECT_TRUE(refused.message.starts_with("The backup " + test.name + " is damaged (")) << refused.message;
      EXPECT_TRUE(refused.message.ends_with(")." + suffix)) << refused.message;
      // SQLite's first finding alone, without the name of the database it is in.
      EXPECT_EQ(refused.message.find('\n'), std::string::npos) << refused.message;
      EXPECT_EQ(refused.message.find("***"), std::string::npos) << refused.message;
      EXPECT_LE(refused.message.size(), 300u) << refused.message;
    }
    // The same verdict from the window's path, and nothing of the folder changed.
    Result<std::filesystem::path> direct = dispatcher_->restoreBackup(file, test.name);
    ASSERT_FALSE(direct.ok());
    EXPECT_EQ(direct.failure().message, refused.message);
    EXPECT_EQ(liveFiles(), before);
    EXPECT_EQ(session()["responses"]["2"], "kept");
  }
  // Only the two databases, their logs and the lock: no staging, no replaced folder.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
    EXPECT_FALSE(entry.is_directory() && entry.path().filename() != "downloads") << entry.path();
}

// A backup can pass every check of the file and still hold a document the
// engine cannot load: each stored kind is read with its own reader before
// anything is replaced, and the refusal names the document.
TEST_F(BackupRestore, ABackupHoldingADocumentTheEngineCannotLoadIsRefusedAndNothingIsReplaced) {
  value("saveToLibrary", {{"value", readingPackage("t1")}});
  start();
  value("exam.answer", {{"n", 2}, {"value", "kept"}});
  std::filesystem::path good = backUp();
  auto damagedBy = [](const std::string& name, const std::string& what) {
    return "The backup " + name + " is damaged (" + what + " cannot be read). Nothing was restored.";
  };
  struct Case {
    std::string name;
    std::string statements;
    std::string what;
  };
  const std::string recording =
      "INSERT INTO recordingSessions VALUES ('rec-1', 'work-1', NULL, 1, '1:0', 'Q', 1, 2, '%s', 'audio/webm', "
      "NULL, 500, 0, 1, 10)";
  auto withStatus = [&](const std::string& status) {
    std::string sql = recording;
    return sql.replace(sql.find("%s"), 2, status);
  };
  const std::vector<Case> cases = {
      {"package-not-json.sqlite", "UPDATE records SET value = '{\"id\": \"t1\", \"title\"' WHERE key = 'library:t1'",
       "the test “t1”"},
      {"package-not-a-package.sqlite",
       "UPDATE records SET value = '{\"id\": \"t1\", \"title\": \"Test 3\"}' WHERE key = 'library:t1'",
       "the test “Test 3”"},
      {"session.sqlite", "UPDATE records SET value = '{\"id\": 5}' WHERE key = 'borvan.session'",
       "the Listening or Reading test in progress"},
      {"session-journal.sqlite",
       "UPDATE backupPreferences SET value = '[1]' WHERE key = 'borvan.journal.borvan.session'",
       "the Listening or Reading test in progress"},
      {"work-journal.sqlite",
       "INSERT INTO backupPreferences VALUES ('borvan.journal.work.session', '{\"kind\": \"essay\"}')",
       "the Writing or Speaking task in progress"},
      {"last-result.sqlite", "INSERT INTO records VALUES ('borvan.lastResult', '{\"session\": 3}')",
       "the last Listening or Reading result"},
      {"history.sqlite", "INSERT INTO records VALUES ('history:h1', '[]')", "the history entry “h1”"},
      {"mock.sqlite", "INSERT INTO records VALUES ('mock.run', '{\"stage\": \"reading\"}')", "the full mock"},
      {"recording.sqlite", withStatus("lost"), "the recording “rec-1”"},
      {"record.sqlite", "INSERT INTO records VALUES ('note', 'not JSON')", "the stored record “note”"},
  };
  std::string before = liveFiles();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::filesystem::path file = elsewhere_.path() / test.name;
    std::filesystem::copy_file(good, file);
    edit(file, test.statements);
    Answer refused = restore(file);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message, damagedBy(test.name, test.what));
    EXPECT_EQ(liveFiles(), before);
    EXPECT_EQ(session()["responses"]["2"], "kept");
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "restore-staging"));
  }
  EXPECT_EQ(value("lastRestore"), nullptr);

  // What loading passes over passes too: a journal copy that is not JSON
  // reads as none, a complete mock is history, a recording the recorder made.
  std::filesystem::path file = elsewhere_.path() / "readable.sqlite";
  std::filesystem::copy_file(good, file);
  edit(file,
       "UPDATE backupPreferences SET value = 'not JSON' WHERE key = 'borvan.journal.borvan.session';"
       "INSERT INTO records VALUES ('mock.run', '{\"stage\": \"complete\"}');" +
           withStatus("completed"));
  Answer restored = restore(file);
  EXPECT_TRUE(restored.ok()) << restored.error();
  EXPECT_EQ(value("listLibrary").size(), 1u);
}

// An undo takes the last restore back: the data it replaced returns, the data
// it had put in place is kept in an undone-… folder, and restores made one
// after the other are undone newest first until none is left.
TEST_F(BackupRestore, AnUndoPutsBackWhatTheLastRestoreReplacedUntilNoRestoreIsLeft) {
  value("putRecord", {{"key", "note"}, {"value", "in the backup"}});
  value("saveToLibrary", {{"value", readingPackage("t1")}});
  std::filesystem::path file = backUp();
  value("putRecord", {{"key", "note"}, {"value", "earlier"}});
  value("saveToLibrary", {{"value", readingPackage("t2")}});
  value("putJournal", {{"name", "notes"}, {"value", {{"marker", "earlier"}}}});
  EXPECT_EQ(value("lastRestore"), nullptr);
  EXPECT_EQ(call("undoLastRestore").message, "There is no restore to undo.");

  auto restoreAt = [&](std::int64_t wall) {
    time_.wall = wall;
    Answer restored = restore(file);
    EXPECT_TRUE(restored.ok()) << restored.error();
    return restored.ok() ? std::filesystem::path(restored.value["replaced"].get<std::string>())
                         : std::filesystem::path();
  };
  auto undo = [&] {
    Answer undone = call("undoLastRestore");
    EXPECT_TRUE(undone.ok()) << undone.error();
    return undone.ok() ? std::filesystem::path(undone.value["replaced"].get<std::string>()) : std::filesystem::path();
  };
  const std::int64_t firstAt = 1'767'300'000'500;
  std::filesystem::path first = restoreAt(firstAt);
  EXPECT_EQ(value("lastRestore"), Json({{"restoredAt", firstAt / 1000 * 1000}, {"replaced", first.string()}}));
  EXPECT_EQ(value("getRecord", {{"key", "note"}}), "in the backup");

  std::filesystem::path undone = undo();
  EXPECT_TRUE(undone.filename().string().starts_with("undone-")) << undone;
  EXPECT_EQ(value("getRecord", {{"key", "note"}}), "earlier");
  EXPECT_EQ(value("listLibrary").size(), 2u);
  EXPECT_EQ(value("readJournal", {{"name", "notes"}}), Json({{"marker", "earlier"}}));
  EXPECT_EQ(text(undone / "borvan-local-v2.sqlite", "SELECT value FROM records WHERE key = 'note'"),
            "\"in the backup\"");
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_EQ(value("lastRestore"), nullptr);
  EXPECT_EQ(call("undoLastRestore").message, "There is no restore to undo.");

  // Two restores within one second: the second's folder is the newer one.
  value("putRecord", {{"key", "note"}, {"value", "before two restores"}});
  std::filesystem::path older = restoreAt(firstAt);
  value("putRecord", {{"key", "note"}, {"value", "between the restores"}});
  std::filesystem::path newer = restoreAt(firstAt + 200);
  EXPECT_EQ(value("lastRestore")["replaced"], newer.string());
  undo();
  EXPECT_EQ(value("getRecord", {{"key", "note"}}), "between the restores");
  EXPECT_EQ(value("lastRestore")["replaced"], older.string());
  undo();
  EXPECT_EQ(value("getRecord", {{"key", "note"}}), "before two restores");
  EXPECT_EQ(value("lastRestore"), nullptr);
  // Nothing was deleted: each undo kept what it replaced.
  int undoneFolders = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
    if (entry.path().filename().string().starts_with("undone-")) ++undoneFolders;
  EXPECT_EQ(undoneFolders, 3);
}

TEST_F(BackupRestore, AnEngineRefusedByTheLockNeitherBacksUpNorRestores) {
  std::filesystem::path file = backUp();
  Engine second(folder_.path());
  ASSERT_FALSE(second.ownsDataFolder());
  EXPECT_EQ(second.backUpData(elsewhere_.path() / "second.sqlite").failure().message, store::kAlreadyOpenMessage);
  EXPECT_EQ(second.restoreBackup(file, "backup.sqlite", nullptr).failure().message, store::kAlreadyOpenMessage);
  EXPECT_EQ(second.undoLastRestore(nullptr).failure().message, store::kAlreadyOpenMessage);
  EXPECT_FALSE(std::filesystem::exists(elsewhere_.path() / "second.sqlite"));
}

}  // namespace
}  // namespace tavrin::testing
