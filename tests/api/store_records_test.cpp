#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>

#include "tests/support/library_packages.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

// The save state wraps the error of the failed write in this sentence, while the failing call
// itself answers with the bare "SQLITE_IOERR: disk I/O error".
constexpr const char* kIoFailed =
    "Local save failed: SQLITE_IOERR: disk I/O error. Keep this window open and export your work.";

using RecordStore = StoreFixture;

// An awaited write's failure is its caller's answer: nothing is kept for it,
// and the next success clears its message.
TEST_F(RecordStore, AFailedWriteShowsInTheSaveStateAndTheNextSuccessClearsIt) {
  EXPECT_TRUE(call("putRecord", {{"key", "k"}, {"value", 1}}).ok());

  faults_->failWrites = true;
  Answer failed = call("putRecord", {{"key", "k"}, {"value", 2}});
  EXPECT_EQ(failed.error(), "SQLITE_IOERR: disk I/O error");
  EXPECT_EQ(value("saveState"), Json({{"pending", 0}, {"error", kIoFailed}}));
  EXPECT_EQ(call("flushWrites").error(), "SQLITE_IOERR: disk I/O error");

  faults_->failWrites = false;
  EXPECT_TRUE(call("putRecord", {{"key", "other"}, {"value", 3}}).ok());
  EXPECT_EQ(value("getRecord", {{"key", "k"}}), 1);
  EXPECT_EQ(value("saveState"), Json({{"pending", 0}}));
  EXPECT_TRUE(call("flushWrites").ok());
}

TEST_F(RecordStore, BackgroundWritesFailOnlyInTheSaveStateAndLaterWritesStillRun) {
  faults_->failWrites = true;
  EXPECT_TRUE(call("putRecordInBackground", {{"key", "a"}, {"value", "kept"}}).ok());
  EXPECT_EQ(value("getRecord", {{"key", "a"}}), nullptr);  // waits for the failed write, ignores its failure
  EXPECT_EQ(value("saveState"), Json({{"pending", 1}, {"error", kIoFailed}}));
  // Once writes work, the next write, of another record, stores the kept value first.
  faults_->failWrites = false;
  EXPECT_TRUE(call("putRecord", {{"key", "b"}, {"value", 1}}).ok());
  EXPECT_EQ(value("getRecord", {{"key", "a"}}), "kept");
  faults_->failWrites = true;
  EXPECT_TRUE(call("putRecordInBackground", {{"key", "a"}, {"value", "superseded"}}).ok());
  EXPECT_EQ(value("getRecord", {{"key", "a"}}), "kept");
  EXPECT_EQ(value("saveState")["error"], kIoFailed);
  faults_->failWrites = false;
  for (int i = 0; i < 50; ++i) call("putRecordInBackground", {{"key", "a"}, {"value", i}});
  // A read sees the caller's own earlier writes, in call order.
  EXPECT_EQ(value("getRecord", {{"key", "a"}}), 49);
  EXPECT_EQ(value("saveState"), Json({{"pending", 0}}));
}

// Media are stored and answered under their own type only when it is one of
// the allowed audio or image types; no stored bytes ever go out under a type
// a browser would run as a page of the application, and every answer of a
// medium forbids script should it be opened as a document.
TEST_F(RecordStore, MediaAreStoredAndServedUnderTheirTypeOnlyWhenAllowedAudioOrImage) {
  struct Case {
    const char* declared;
    std::string bytes;
    const char* served;  // nullptr: refused when stored
  } cases[] = {
      {"audio/mpeg", "bytes", "audio/mpeg"},
      {"audio/webm;codecs=opus", "bytes", "audio/webm;codecs=opus"},
      {"image/png", "bytes", "image/png"},
      {"image/svg+xml",
       R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"><script>x()</script></svg>)svg", "image/png"},
      {"image/png", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2" onload="x()"/>)svg",
       "image/png"},
      {"image/svg+xml", "bytes", nullptr},
      {"image/gif", "<html><script>x()</script></html>", nullptr},
      {"text/html", "bytes", nullptr},
      {"application/javascript", "bytes", "application/octet-stream"},
      {"video/mp4", "bytes", "application/octet-stream"},
      {"audiox/html", "bytes", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    Answer stored = callRaw("putAsset", c.bytes, {{"type", c.declared}, {"id", "typed"}, {"name", "chart.file"}});
    if (c.served == nullptr) {
      EXPECT_FALSE(stored.ok()) << c.declared;
      EXPECT_TRUE(stored.message.starts_with("chart.file: ")) << stored.message;
      continue;
    }
    ASSERT_TRUE(stored.ok()) << c.declared << ": " << stored.error();
    Answer served = call("getAssetBlob", {{"ref", "asset:typed"}});
    EXPECT_EQ(served.contentType, c.served) << c.declared;
    if (std::string(c.served) == "image/png" && c.bytes.starts_with("<"))
      EXPECT_TRUE(served.body.starts_with("\x89PNG")) << c.declared;
    else
      EXPECT_EQ(served.body, c.bytes);
    EXPECT_THAT(served.headers, ::testing::Contains(std::pair<std::string, std::string>(
                                    "Content-Security-Policy", "sandbox; default-src 'none'")));
  }
  EXPECT_EQ(callRaw("putAsset", "<html/>", {{"type", "image/gif"}}).message,
            "The file: a web page or an XML document cannot be stored as an image or a recording.");
}

// Media an earlier version stored under any type are still answered, and
// safely: a page as plain bytes, an SVG as the PNG drawn from it.
TEST_F(RecordStore, MediaStoredByEarlierVersionsAreAnsweredSafely) {
  const std::string svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="5" height="4" onload="x()"/>)svg";
  ASSERT_TRUE(engine_->store()
                  .transaction([&](store::StoreTransaction& changes) -> Result<Unit> {
                    TAVRIN_TRY(changes.putAsset("page", store::MediaBlob{"<script>x()</script>", "text/html"}));
                    TAVRIN_TRY(changes.putAsset("chart", store::MediaBlob{svg, "image/svg+xml"}));
                    return changes.putAsset("disguised", store::MediaBlob{"<!doctype html><p>", "image/png"});
                  })
                  .ok());
  Answer page = call("getAssetBlob", {{"ref", "asset:page"}});
  EXPECT_EQ(page.contentType, "application/octet-stream");
  EXPECT_EQ(page.body, "<script>x()</script>");
  Answer chart = call("getAssetBlob", {{"ref", "asset:chart"}});
  EXPECT_EQ(chart.contentType, "image/png");
  EXPECT_TRUE(chart.body.starts_with("\x89PNG"));
  EXPECT_EQ(call("getAssetBlob", {{"ref", "asset:disguised"}}).contentType, "application/octet-stream");
}

TEST_F(RecordStore, ListRecordsKeepsKeyOrderAndThePrefix) {
  // The keys are written out of order, and each value is its own key because the list answers with
  // values. "history" lacks the colon and "historz:c" differs in one letter, so neither matches
  // the prefix.
  for (const char* key : {"history:b", "mock.run", "history:a", "history", "historz:c", "history:c"})
    call("putRecordInBackground", {{"key", key}, {"value", key}});
  value("flushWrites");
  EXPECT_EQ(value("listRecords", {{"prefix", "history:"}}), Json({"history:a", "history:b", "history:c"}));
  EXPECT_EQ(value("listRecords", {{"prefix", ""}}).size(), 6u);
}

TEST_F(RecordStore, RecordsKeepStructuredValuesAcrossARestart) {
  // The null, the fraction and the boolean are there to show that the types survive being stored
  // as text, not just the strings.
  Json session = {{"id", "s1"}, {"answers", {{"1", "north"}, {"2", nullptr}}}, {"flags", {1, 2.5, true}}};
  value("putRecord", {{"key", "borvan.session"}, {"value", session}});
  open();
  EXPECT_EQ(value("getRecord", {{"key", "borvan.session"}}), session);
  EXPECT_EQ(value("getRecord", {{"key", "never"}}), nullptr);
}

TEST_F(RecordStore, MediaKeepTheirBytesAndTypeAndMissingOnesNameTheReference) {
  // The length is given because the first byte is zero; built from the pointer alone, the string
  // would be empty.
  std::string bytes("\x00\x01\xff png", 7);
  Answer put = callRaw("putAsset", bytes, {{"type", "image/png"}, {"id", "img"}});
  ASSERT_TRUE(put.ok()) << put.error();
  EXPECT_EQ(put.value, Json({{"ref", "asset:img"}}));

  Answer blob = call("getAssetBlob", {{"ref", "asset:img"}});
  EXPECT_EQ(blob.body, bytes);
  EXPECT_EQ(blob.contentType, "image/png");
  // The address assetUrl hands out: the reference in the query, no body.
  Answer byAddress = callRaw("getAssetBlob", "", {{"ref", "asset:img"}});
  EXPECT_EQ(byAddress.body, bytes);

  callRaw("putAsset", "new", {{"type", "image/gif"}, {"id", "img"}});
  // A reference without "asset:" reaches the same entry, and storing under an existing id has
  // replaced the bytes.
  EXPECT_EQ(call("getAssetBlob", {{"ref", "img"}}).body, "new");

  EXPECT_EQ(call("getAssetBlob", {{"ref", "asset:x"}}).error(), "Error: Missing local file: asset:x");
  EXPECT_TRUE(call("deleteAsset", {{"ref", "asset:img"}}).ok());
  EXPECT_TRUE(call("deleteAsset", {{"ref", "asset:img"}}).ok());  // deleting a missing entry succeeds
  EXPECT_EQ(call("getAssetBlob", {{"ref", "asset:img"}}).message, "Missing local file: asset:img");

  // Without an id the store makes one of 36 characters and returns it in the reference.
  std::string fresh = callRaw("putAsset", "x", {{"type", "audio/mpeg"}}).value["ref"];
  EXPECT_EQ(fresh.size(), std::string("asset:").size() + 36);
}

TEST_F(RecordStore, AssetUrlAddressesOnlyStoredMedia) {
  // References to stored media become an address of the getAssetBlob operation, with the reference
  // escaped for the query: the colon turns into %3A and a space into %20. Anything else is
  // returned as it came.
  struct Case {
    const char* ref;
    const char* url;
  } cases[] = {
      {"/demo/transport.svg", "/demo/transport.svg"},
      {"https://example.invalid/a.mp3", "https://example.invalid/a.mp3"},
      {"asset:9b2e", "/api/getAssetBlob?ref=asset%3A9b2e"},
      {"recording:r 1", "/api/getAssetBlob?ref=recording%3Ar%201"},
  };
  for (const Case& c : cases) EXPECT_EQ(value("assetUrl", {{"ref", c.ref}}), c.url) << c.ref;
}

TEST_F(RecordStore, SweepKeepsEveryReferenceAnywhereInRecordsAndJournal) {
  for (const char* id : {"My essay", "nested", "journal", "orphan", "key-only", "escaped"})
    callRaw("putAsset", id, {{"id", id}});
  // Not as the engine writes JSON, but JSON all the same.
  sql(R"(INSERT INTO records (key, value) VALUES ('history:2', '{"a":"\u0061sset:escaped"}'))");
  // An essay that happens to begin with "asset:" protects the entry of that name.
  call("putRecordInBackground", {{"key", "work.session"}, {"value", {{"essay", "asset:My essay"}}}});
  call("putRecordInBackground",
       {{"key", "library:1"}, {"value", {{"sections", {{{"audio", {{"url", "asset:nested"}}}}}}}}});
  call("putRecordInBackground", {{"key", "history:1"}, {"value", {{"asset:key-only", 1}}}});
  value("putJournal", {{"name", "borvan.session"}, {"value", {{"image", "asset:journal"}}}});

  EXPECT_EQ(value("sweepUnreferencedAssets"), 2);  // "orphan" and "key-only": object keys are not references
  EXPECT_EQ(call("getAssetBlob", {{"ref", "asset:My essay"}}).body, "My essay");
  for (const char* kept : {"asset:nested", "asset:journal", "asset:escaped"})
    EXPECT_TRUE(call("getAssetBlob", {{"ref", kept}}).ok());
  for (const char* gone : {"asset:orphan", "asset:key-only"}) EXPECT_FALSE(call("getAssetBlob", {{"ref", gone}}).ok());
}

// A damaged record stops the sweep only when it could name a medium.
TEST_F(RecordStore, ADamagedRecordStopsTheSweepOnlyWhenItMayReferToMedia) {
  callRaw("putAsset", "x", {{"id", "orphan"}});
  sql(R"(INSERT INTO records (key, value) VALUES ('history:damaged', '{"date": 1, "image": "asset:orph'))");
  EXPECT_TRUE(call("sweepUnreferencedAssets").error().starts_with("Error: A stored record is damaged: "));
  EXPECT_TRUE(call("getAssetBlob", {{"ref", "asset:orphan"}}).ok());

  sql(R"(UPDATE records SET value = '{"date": 1, "note": "no medi' WHERE key = 'history:damaged')");
  EXPECT_EQ(value("sweepUnreferencedAssets"), 1);
  EXPECT_FALSE(call("getAssetBlob", {{"ref", "asset:orphan"}}).ok());
}

// Every page sweeps as it starts; a sweep with nothing changed since the
// last one passes the records over, and any change brings a full one back.
TEST_F(RecordStore, EachChangeSinceTheLastSweepIsSweptAgain) {
  callRaw("putAsset", "x", {{"id", "journalled"}});
  value("putJournal", {{"name", "work.session"}, {"value", {{"image", "asset:journalled"}}}});
  EXPECT_EQ(value("sweepUnreferencedAssets"), 0);
  EXPECT_EQ(value("sweepUnreferencedAssets"), 0);

  callRaw("putAsset", "x", {{"id", "stored"}});
  EXPECT_EQ(value("sweepUnreferencedAssets"), 1);
  // The journal alone changes: the medium it named is no longer needed.
  value("putJournal", {{"name", "work.session"}, {"value", {{"image", "none"}}}});
  EXPECT_EQ(value("sweepUnreferencedAssets"), 1);
  EXPECT_FALSE(call("getAssetBlob", {{"ref", "asset:journalled"}}).ok());
  // A medium another connection put in the file.
  sql("INSERT INTO assets (id, type, bytes) VALUES ('outside', 'text/plain', x'78')");
  EXPECT_EQ(value("sweepUnreferencedAssets"), 1);
  EXPECT_EQ(value("sweepUnreferencedAssets"), 0);
}

// The sweep runs once the page's first screen is painted, so it may come
// after the page stored a medium and before the record that names it: a
// page's own media wait for the next page's sweep. Media staged for a save
// are held in memory, where no sweep looks.
TEST_F(RecordStore, TheSweepSparesWhatTheCurrentPageStoredUntilTheNextPage) {
  auto acquire = [&](const char* page) {
    ASSERT_TRUE(call("instance.acquire", {{"owner", "tab"}, {"page", page}}).ok());
  };
  callRaw("putAsset", "x", {{"id", "left-by-an-earlier-page"}});
  acquire("first");
  callRaw("putAsset", "x", {{"id", "named-later"}});
  callRaw("putAsset", "x", {{"id", "never-named"}});
  ASSERT_TRUE(callRaw("stageAsset", "x", {{"ref", "asset:staged"}}).ok());
  EXPECT_EQ(value("sweepUnreferencedAssets"), 1);
  // Renewing the same page's lock is no new page.
  acquire("first");
  EXPECT_EQ(value("sweepUnreferencedAssets"), 0);
  call("putRecordInBackground", {{"key", "draft"}, {"value", {{"image", "asset:named-later"}}}});
  Json essayTest = package(
      "w", {{"writing",
             {{"title", "W"}, {"tasks", {{{"prompt", "One"}, {"image", "asset:staged"}}, {{"prompt", "Two"}}}}}}});
  ASSERT_TRUE(call("saveToLibraryWithAssets", {{"value", essayTest}, {"assets", {"asset:staged"}}}).ok());

  acquire("second");
  EXPECT_EQ(value("sweepUnreferencedAssets"), 1);
  EXPECT_FALSE(call("getAssetBlob", {{"ref", "asset:never-named"}}).ok());
  for (const char* kept : {"asset:named-later", "asset:staged"})
    EXPECT_TRUE(call("getAssetBlob", {{"ref", kept}}).ok()) << kept;
  EXPECT_FALSE(call("getAssetBlob", {{"ref", "asset:left-by-an-earlier-page"}}).ok());
}

TEST_F(RecordStore, ADamagedJournalEntryStopsTheSweep) {
  callRaw("putAsset", "x", {{"id", "orphan"}});
  // The text goes straight into the preference store, under the prefix that journal names get
  // there, because putJournal takes a JSON value and could not store a broken one.
  ASSERT_TRUE(engine_->preferences().put("borvan.journal.work.session", "{not json").ok());
  EXPECT_EQ(value("readJournal", {{"name", "work.session"}}), nullptr);
  // Reading the entry looks the same as reading a missing one, but the sweep tells them apart: an
  // entry it cannot parse might name any medium, so it removes none and answers 0.
  EXPECT_EQ(value("sweepUnreferencedAssets"), 0);
  EXPECT_TRUE(call("getAssetBlob", {{"ref", "asset:orphan"}}).ok());
}

TEST_F(RecordStore, JournalEntriesSurviveARestartUntilRemoved) {
  Json session = {{"id", "w1"}, {"essay", "Cities grow."}};
  value("putJournal", {{"name", "work.session"}, {"value", session}});
  open();
  EXPECT_EQ(value("readJournal", {{"name", "work.session"}}), session);
  EXPECT_EQ(engine_->preferences().get("borvan.journal.work.session").value(), session.dump());
  value("removeJournal", {{"name", "work.session"}});
  EXPECT_EQ(value("readJournal", {{"name", "work.session"}}), nullptr);
  EXPECT_EQ(value("readJournal", {{"name", "never"}}), nullptr);
}

TEST_F(RecordStore, AFailedJournalWriteShowsInTheSaveStateUntilTheEntryIsWritten) {
  value("putJournal", {{"name", "work.session"}, {"value", 0}});
  faults_->failWrites = true;
  EXPECT_EQ(call("putJournal", {{"name", "work.session"}, {"value", 1}}).error(), "SQLITE_IOERR: disk I/O error");
  EXPECT_EQ(call("removeJournal", {{"name", "work.session"}}).error(), "SQLITE_IOERR: disk I/O error");
  // One entry, whose latest change (the removal) waits to be made again.
  EXPECT_EQ(value("saveState"), Json({{"pending", 1}, {"error", kIoFailed}}));
  EXPECT_EQ(call("flushWrites").error(), "SQLITE_IOERR: disk I/O error");

  faults_->failWrites = false;
  EXPECT_TRUE(value("flushWrites").is_null());
  EXPECT_EQ(value("saveState"), Json({{"pending", 0}}));
  EXPECT_EQ(value("readJournal", {{"name", "work.session"}}), nullptr);
  EXPECT_TRUE(call("putJournal", {{"name", "work.session"}, {"value", 2}}).ok());
  EXPECT_EQ(value("readJournal", {{"name", "work.session"}}), 2);
}

TEST_F(RecordStore, AnUnusablePreferenceStoreFailsEveryJournalCallAndStopsTheSweep) {
  close();
  // The swap is made while the engine is closed, so the next one meets the folder when it opens
  // its preferences.
  std::filesystem::remove(Engine::preferenceFile(folder_.path()));
  std::filesystem::create_directory(Engine::preferenceFile(folder_.path()));  // a folder where the file should be
  open();
  // Shown from the start, before any change finds out.
  Json atStart = value("saveState");
  // The database is unharmed, so media can still be stored, and the sweep has something it could
  // delete.
  callRaw("putAsset", "x", {{"id", "orphan"}});

  Answer put = call("putJournal", {{"name", "work.session"}, {"value", 1}});
  ASSERT_FALSE(put.ok());
  // The expected text is built from the error of the call itself, because its wording is not the
  // subject here; what counts is that every place reports the same one.
  const Json expected =
      Json({{"pending", 0},
            {"error", "Local save failed: " + put.error() + ". Keep this window open and export your work."}});
  EXPECT_EQ(atStart, expected);
  EXPECT_EQ(value("saveState"), expected);
  EXPECT_EQ(call("readJournal", {{"name", "work.session"}}).error(), put.error());
  EXPECT_EQ(call("removeJournal", {{"name", "work.session"}}).error(), put.error());

  // The journal may hold the only reference to a medium: nothing is deleted.
  EXPECT_EQ(call("sweepUnreferencedAssets").error(),
            "Error: Unused media were not removed: the journal could not be read (" + put.error() + ").");
  EXPECT_TRUE(call("getAssetBlob", {{"ref", "asset:orphan"}}).ok());
}

TEST_F(RecordStore, TheDataFolderIsPrivate) {
  TempFolder parent;
  // Neither "nested" nor "data" exists yet, so the engine has to create both.
  Engine engine(parent.path() / "nested" / "data");
  struct stat info {};
  ASSERT_EQ(::stat((parent.path() / "nested" / "data").c_str(), &info), 0);
  // The mask drops the file type and keeps the permission bits: full access for the owner and none
  // for others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(RecordStore, AFailureToOpenIsRememberedForEveryOperation) {
  close();
  std::ofstream(Engine::databaseFile(folder_.path()), std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
  // A write-ahead log left beside the file could still hold good pages of the old database, so it
  // goes too.
  std::filesystem::remove(Engine::databaseFile(folder_.path()).string() + "-wal");
  open();
  const std::string expected = "SQLITE_NOTADB: file is not a database";
  EXPECT_EQ(call("putRecord", {{"key", "k"}, {"value", 1}}).error(), expected);
  EXPECT_EQ(call("getRecord", {{"key", "k"}}).error(), expected);
  EXPECT_EQ(call("listRecords", {{"prefix", ""}}).error(), expected);
  EXPECT_EQ(callRaw("putAsset", "x", {}).error(), expected);
  EXPECT_EQ(call("getAssetBlob", {{"ref", "asset:x"}}).error(), expected);
  EXPECT_EQ(call("recoverRecordings").error(), expected);
  // The save state keeps answering when the database cannot be opened, as it is the place where
  // the user learns of it.
  EXPECT_EQ(value("saveState")["error"],
            "Local save failed: " + expected + ". Keep this window open and export your work.");
}

TEST_F(RecordStore, AVersionOneDatabaseGainsTheRecordingStoresAndKeepsItsData) {
  close();
  std::filesystem::remove(Engine::databaseFile(folder_.path()));
  // Builds the older layout by hand, with no recording tables. The bytes x'494433' are the letters
  // ID3.
  sql(R"sql(
    CREATE TABLE records (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);
    CREATE TABLE assets (id TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, bytes BLOB NOT NULL);
    INSERT INTO records VALUES ('library:p1', '{"id":"p1","audio":"asset:a1"}'), ('borvan.lastResult', '{"raw":30}');
    INSERT INTO assets VALUES ('a1', 'audio/mpeg', x'494433');
    PRAGMA user_version = 1;
  )sql");
  open();
  // The list follows key order, so "borvan.lastResult" comes before "library:p1" although it was
  // inserted second.
  EXPECT_EQ(value("listRecords", {{"prefix", ""}}), Json::parse(R"([{"raw":30},{"id":"p1","audio":"asset:a1"}])"));
  Answer media = call("getAssetBlob", {{"ref", "asset:a1"}});
  EXPECT_EQ(media.body, "ID3");
  EXPECT_EQ(media.contentType, "audio/mpeg");
  EXPECT_EQ(value("recordingsForExam", {{"examSessionId", "w"}}), Json::array());

  close();
  // The version and the number of new objects are saved in a table while the engine is closed,
  // then read over a connection of the test's own.
  sql("CREATE TABLE probe AS SELECT (SELECT user_version FROM pragma_user_version) AS version, "
      "(SELECT count(*) FROM sqlite_master WHERE name IN ('recordingSessions', 'recordingChunks', "
      "'recordingSessions_examSessionId', 'recordingChunks_sessionId')) AS objects");
  sqlite3* db = nullptr;
  sqlite3_open(Engine::databaseFile(folder_.path()).c_str(), &db);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db, "SELECT version, objects FROM probe", -1, &row, nullptr);
  ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
  // Opening has raised the version from 1 to 2 and added two tables and their two indexes, four
  // objects in all.
  EXPECT_EQ(sqlite3_column_int(row, 0), 2);
  EXPECT_EQ(sqlite3_column_int(row, 1), 4);
  // The statement is finalized first because sqlite3_close refuses a connection that still has
  // one.
  sqlite3_finalize(row);
  sqlite3_close(db);
}

}  // namespace
}  // namespace tavrin::testing
