// Submission, loading after a restart, preferences and stored-data checks of
// the exam store, on real SQLite files in a temporary folder.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "tests/support/exam_fixture.hpp"

namespace tavrin::testing {
namespace {

using ExamPersistence = ExamFixture;

constexpr const char* kInvalid =
    "Stored exam data is invalid. Your local data has been kept. Close this window and restore a backup or contact "
    "support before starting another exam. ";

TEST_F(ExamPersistence, SubmissionStoresHistoryAndLastResultThenClearsTheSession) {
  Json s = start();
  value("exam.answer", {{"n", 1}, {"value", "Dance"}});
  value("exam.answer", {{"n", 3}, {"value", {"C", "A"}}});
  s = session();
  Json st = state("exam.submit", {{"endedBy", "manual"}});
  EXPECT_EQ(st["phase"], "finished");
  EXPECT_EQ(st["endedBy"], "manual");
  EXPECT_EQ(st["session"], s);  // kept for the results screen
  EXPECT_EQ(st["report"]["raw"], 3);
  EXPECT_EQ(st["report"]["total"], 6);

  Json entry = record("history:" + s["id"].get<std::string>());
  EXPECT_EQ(entry, Json({{"id", s["id"]},
                         {"section", "reading"},
                         {"date", time_.wall},
                         {"session", s},
                         {"report", st["report"]},
                         {"endedBy", "manual"}}));
  EXPECT_EQ(record("borvan.lastResult"), Json({{"session", s}, {"report", st["report"]}, {"endedBy", "manual"}}));
  EXPECT_EQ(record("borvan.session"), nullptr);
  EXPECT_EQ(journal(), nullptr);

  // A second submit, as when the countdown fires while "Submit now" is confirmed.
  int64_t version = value("exam.state")["version"];
  EXPECT_EQ(value("exam.submit", {{"endedBy", "time"}})["version"], version);
  EXPECT_EQ(value("listRecords", {{"prefix", "history:"}}).size(), 1u);
  EXPECT_EQ(record("borvan.lastResult")["endedBy"], "manual");
}

TEST_F(ExamPersistence, AFailedSubmissionLeavesTheSessionRunningAndStored) {
  Json s = start();
  value("exam.answer", {{"n", 2}, {"value", "way"}});
  faults_->failWrites = true;
  Json st = state("exam.submit", {{"endedBy", "time"}});
  faults_->failWrites = false;
  EXPECT_EQ(st["phase"], "running");
  EXPECT_EQ(journal()["responses"]["2"], "way");
  EXPECT_TRUE(value("saveState").contains("error"));
  // The candidate submits again, and this time it lands.
  EXPECT_EQ(state("exam.submit", {{"endedBy", "manual"}})["phase"], "finished");
  EXPECT_EQ(value("listRecords", {{"prefix", "history:"}}).size(), 1u);
  EXPECT_EQ(journal(), nullptr);
}

TEST_F(ExamPersistence, ChangesArrivingDuringSubmissionNeverStoreTheSessionAgain) {
  start();
  value("exam.answer", {{"n", 1}, {"value", "dance"}});
  // Hold the write queue so the submission stays in its writes.
  std::promise<void> release = holdWriteQueue();
  objective::ExamStore& exam = engine_->exam();
  std::thread submitter([&] { exam.submit("manual"); });
  // Answers are taken until the submission begins; from then on none is.
  std::string probe;
  for (int i = 0;; ++i) {
    probe = "probe " + std::to_string(i);
    if (exam.answer(2, probe).state->at("session")["responses"].value("2", Json()) != probe) break;
  }
  // A checkpoint, a playback report, more edits and a second submit, all
  // while the submission's writes wait: each does nothing and returns.
  exam.audioProgress(1, 4.5);
  exam.answer(2, "late");
  exam.addHighlightRange(1, 1);
  exam.submit("time");
  EXPECT_EQ(exam.state().state->at("phase"), "running");
  release.set_value();
  submitter.join();
  Json st = state("exam.state");
  EXPECT_EQ(st["phase"], "finished");
  EXPECT_EQ(st["endedBy"], "manual");
  EXPECT_NE(st["session"]["responses"]["2"], "late");
  EXPECT_EQ(st["session"]["audioOffset"], 0);
  EXPECT_EQ(st["session"]["highlights"], Json::array());
  EXPECT_EQ(record("borvan.session"), nullptr);
  EXPECT_EQ(journal(), nullptr);
  EXPECT_EQ(value("listRecords", {{"prefix", "history:"}}).size(), 1u);
}

// A playing recording reports its position several times a second: shown at
// once, stored with the next write that is due; reaching the next recording
// is stored at once, like any other change. The hold is long here, so that a
// slow machine cannot end it between two steps; flushing ends it.
class HeldPlaybackPositions : public ExamFixture {
 protected:
  void SetUp() override {
    frequentSaveHold_ = std::chrono::hours(1);
    ExamFixture::SetUp();
  }
};

TEST_F(HeldPlaybackPositions, AreShownAtOnceAndStoredTogether) {
  start();
  ASSERT_TRUE(engine_->store().flushWrites().ok());
  EXPECT_EQ(state("exam.audioProgress", {{"index", 0}, {"offset", 1.5}})["session"]["audioOffset"], 1.5);
  state("exam.audioProgress", {{"index", 0}, {"offset", 1.75}});
  EXPECT_EQ(journal()["audioOffset"], 0);
  EXPECT_EQ(value("saveState")["pending"], 0);

  state("exam.audioProgress", {{"index", 1}, {"offset", 0}});
  EXPECT_EQ(journal()["audioIndex"], 1);
  state("exam.audioProgress", {{"index", 1}, {"offset", 2.25}});
  // An answer between two reports stores the position it was given with.
  state("exam.answer", {{"n", 1}, {"value", "dance"}});
  EXPECT_EQ(journal()["audioOffset"], 2.25);
  state("exam.audioProgress", {{"index", 1}, {"offset", 2.5}});
  ASSERT_TRUE(engine_->store().flushWrites().ok());
  EXPECT_EQ(journal()["audioOffset"], 2.5);
  EXPECT_EQ(record("borvan.session")["audioOffset"], 2.5);
  Json loaded = restart().value["state"]["session"];
  EXPECT_EQ(loaded["audioIndex"], 1);
  EXPECT_EQ(loaded["audioOffset"], 2.5);
  EXPECT_EQ(loaded["responses"]["1"], "dance");
}

TEST_F(ExamPersistence, TheJournalWinsOverTheDatabaseRecord) {
  Json s = start();
  value("exam.answer", {{"n", 1}, {"value", "old"}});
  ASSERT_TRUE(engine_->store().flushWrites().ok());
  Json newer = session();
  newer["responses"]["1"] = "journalled";
  ASSERT_TRUE(engine_->journal().put("borvan.session", newer).ok());
  Answer loaded = restart();
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(loaded.value["state"]["phase"], "running");
  EXPECT_EQ(loaded.value["state"]["hydrated"], true);
  EXPECT_EQ(session()["responses"]["1"], "journalled");
}

TEST_F(ExamPersistence, AfterResetARestartShowsTheLastResultAgain) {
  start();
  value("exam.answer", {{"n", 5}, {"value", "TRUE"}});
  Json finished = state("exam.submit", {{"endedBy", "time"}});
  Json idle = state("exam.reset");
  EXPECT_EQ(idle["phase"], "idle");
  EXPECT_EQ(idle["session"], nullptr);
  EXPECT_EQ(idle["report"], nullptr);
  ASSERT_TRUE(engine_->store().flushWrites().ok());

  Json loaded = restart().value["state"];
  EXPECT_EQ(loaded["phase"], "finished");
  EXPECT_EQ(loaded["session"], finished["session"]);
  EXPECT_EQ(loaded["report"], finished["report"]);
  EXPECT_EQ(loaded["endedBy"], "time");
}

TEST_F(ExamPersistence, EveryStateCarriesTheReportsDisplayValues) {
  start();
  EXPECT_EQ(state("exam.state")["reportDisplay"], nullptr);
  value("exam.answer", {{"n", 1}, {"value", "Dance"}});
  Json finished = state("exam.submit", {{"endedBy", "manual"}});
  // 1 of 6 scales to 7 of 40: Reading band 3. Each row finds its place and
  // prompt in the paper as the history's review does.
  Json display = finished["reportDisplay"];
  EXPECT_EQ(display["formattedBand"], "3.0");
  EXPECT_EQ(display["fullLength"], false);
  EXPECT_EQ(display["target"], nullptr);
  ASSERT_EQ(display["questions"].size(), 6u);
  EXPECT_EQ(display["questions"][0], Json::parse(R"({"part": 0, "group": 0, "type": "gap", "typeName": "Completion",
    "prompt": "Bees ___"})"));
  EXPECT_EQ(display["questions"][2]["prompt"], "Which TWO?");
  EXPECT_EQ(display["questions"][4]["part"], 1);
  EXPECT_EQ(value("exam.state")["state"]["reportDisplay"], finished["reportDisplay"]);
  EXPECT_FALSE(record("borvan.lastResult")["report"].contains("formattedBand"));  // never stored

  // A last result as an earlier version stored it: worked out on loading.
  Json last = record("borvan.lastResult");
  last["report"]["band"] = 7;
  last["report"]["total"] = 40;
  ASSERT_TRUE(engine_->store().putRecord("borvan.lastResult", last).ok());
  Json loaded = restart().value["state"];
  EXPECT_EQ(loaded["reportDisplay"]["formattedBand"], "7.0");
  EXPECT_EQ(loaded["reportDisplay"]["fullLength"], true);
  EXPECT_EQ(loaded["reportDisplay"]["questions"], display["questions"]);
  EXPECT_EQ(state("exam.reset")["reportDisplay"], nullptr);
}

// A result held without its paper's places (a row without a number) still
// shows: that row finds no part.
TEST_F(ExamPersistence, AReportRowWithoutItsNumberFindsNoPlace) {
  start();
  state("exam.submit", {{"endedBy", "manual"}});
  Json last = record("borvan.lastResult");
  last["report"]["questions"][0].erase("n");
  last["report"]["questions"][1] = "not a row";
  ASSERT_TRUE(engine_->store().putRecord("borvan.lastResult", last).ok());
  Json questions = restart().value["state"]["reportDisplay"]["questions"];
  EXPECT_EQ(questions[0]["part"], nullptr);
  EXPECT_EQ(questions[1], Json::parse(R"({"part": null, "group": null, "type": "", "typeName": "", "prompt": null})"));
  EXPECT_EQ(questions[2]["part"], 0);
}

// The target band is a preference: stored with the others, 4.0 to 9.0 in
// half bands or none, and the result says how far the band is from it.
TEST_F(ExamPersistence, ATargetBandIsStoredWithThePreferencesAndMeasuresTheResult) {
  const std::string refusal = "The argument band must be a band from 4.0 to 9.0 in half bands, or null.";
  const struct {
    Json band;
    bool accepted;
  } arguments[] = {
      {4, true},    {4.5, true},  {7.0, true},  {9, true},      {nullptr, true},
      {3.5, false}, {9.5, false}, {6.3, false}, {"7.0", false}, {Json::array({7}), false},
  };
  for (const auto& c : arguments) {
    SCOPED_TRACE(c.band.dump());
    Answer answer = call("setTargetBand", {{"band", c.band}});
    EXPECT_EQ(answer.ok(), c.accepted);
    if (c.accepted) EXPECT_EQ(answer.value["state"]["targetBand"], c.band);
    if (!c.accepted) EXPECT_EQ(answer.message, refusal);
  }
  EXPECT_EQ(call("setTargetBand").message, "Missing argument: band");
  // Cleared: the record is written as it was before targets existed.
  EXPECT_FALSE(storedPreferences().contains("targetBand"));

  EXPECT_EQ(state("setTargetBand", {{"band", 3.5 + 0.5}})["targetBand"], 4);
  EXPECT_EQ(storedPreferences()["targetBand"], 4);
  // 1 of 6 gives band 3.0 (see above).
  start();
  value("exam.answer", {{"n", 1}, {"value", "Dance"}});
  Json finished = state("exam.submit", {{"endedBy", "manual"}});
  EXPECT_EQ(finished["reportDisplay"]["target"], Json({{"formattedBand", "4.0"}, {"remaining", "1.0 to go"}}));
  EXPECT_EQ(state("setTargetBand", {{"band", 5.5}})["reportDisplay"]["target"],
            Json({{"formattedBand", "5.5"}, {"remaining", "2.5 to go"}}));
  Json loaded = restart().value["state"];
  EXPECT_EQ(loaded["targetBand"], 5.5);
  EXPECT_EQ(loaded["reportDisplay"]["target"]["remaining"], "2.5 to go");

  Json last = record("borvan.lastResult");
  last["report"]["band"] = 5.5;
  ASSERT_TRUE(engine_->store().putRecord("borvan.lastResult", last).ok());
  EXPECT_EQ(restart().value["state"]["reportDisplay"]["target"]["remaining"], "Reached");
  last["report"]["band"] = 8;
  ASSERT_TRUE(engine_->store().putRecord("borvan.lastResult", last).ok());
  EXPECT_EQ(restart().value["state"]["reportDisplay"]["target"],
            Json({{"formattedBand", "5.5"}, {"remaining", "Reached"}}));

  // A stored target no drop-down offers reads as none.
  for (const char* stored : {R"({"targetBand": 6.3})", R"({"targetBand": "7"})", R"({"targetBand": 10})"}) {
    SCOPED_TRACE(stored);
    ASSERT_TRUE(engine_->preferences().put("borvan.prefs", stored).ok());
    EXPECT_EQ(restart().value["state"]["targetBand"], nullptr);
  }
  ASSERT_TRUE(engine_->preferences().put("borvan.prefs", R"({"targetBand": 6.5, "contrast": "wb"})").ok());
  Json kept = restart().value["state"];
  EXPECT_EQ(kept["targetBand"], 6.5);
  EXPECT_EQ(kept["contrast"], "wb");
}

TEST_F(ExamPersistence, ResetOfARunningSessionForgetsIt) {
  start();
  value("exam.reset");
  EXPECT_EQ(journal(), nullptr);
  EXPECT_EQ(record("borvan.session"), nullptr);
  Json loaded = restart().value["state"];
  EXPECT_EQ(loaded["phase"], "idle");
  EXPECT_EQ(loaded["hydrated"], true);
}

TEST_F(ExamPersistence, AnEndThatPassedWhileClosedLoadsAsRunning) {
  Json s = start();
  close();
  time_.pass(3'600'000);
  Json loaded = restart().value["state"];
  EXPECT_EQ(loaded["phase"], "running");
  EXPECT_EQ(loaded["session"], s);
}

TEST_F(ExamPersistence, AClockSetBackEndsAMockButOnlyReanchorsPractice) {
  for (const char* mode : {"mock", "practice"}) {
    SCOPED_TRACE(mode);
    Json s = start({{"mode", mode}});
    time_.pass(60'000);
    value("exam.checkpoint");
    close();
    time_.wall -= 3'600'000;  // an hour back while closed
    Json loaded = restart().value["state"]["session"];
    int64_t lastSeen = s["startedAt"].get<int64_t>() + 60'000;
    EXPECT_EQ(engine_->clock().clockNow(), lastSeen);  // exam time continues from the stored time
    if (std::string(mode) == "mock") {
      EXPECT_EQ(loaded["endsAt"], lastSeen);
      EXPECT_EQ(loaded["incident"], "System clock moved backwards; Mock ended to preserve timing.");
      // Stored by the next checkpoint, then submitted by time as the screen opens.
      value("exam.checkpoint");
      EXPECT_EQ(journal()["incident"], loaded["incident"]);
    } else {
      EXPECT_EQ(loaded["endsAt"], s["endsAt"]);
      EXPECT_FALSE(loaded.contains("incident"));
    }
    value("exam.reset");
    time_.wall += 3'600'000;
  }
}

TEST_F(ExamPersistence, InvalidStoredDataStopsLoadingAndIsKept) {
  Json bad = start();
  bad["mode"] = "exam";
  bad["test"]["parts"][0]["groups"] = Json::array();
  bad["highlights"] = Json::parse(R"([{"id": "h", "start": 1, "end": "2"}])");
  ASSERT_TRUE(engine_->journal().put("borvan.session", bad).ok());
  Answer loaded = restart();
  EXPECT_EQ(loaded.status, 400);
  EXPECT_EQ(loaded.message, std::string(kInvalid) + "mode, test.parts.0.groups, highlights.0.end");
  Json st = state("exam.state");
  EXPECT_EQ(st["hydrated"], true);
  EXPECT_EQ(st["phase"], "idle");
  EXPECT_EQ(journal(), bad);  // nothing deleted or rewritten

  // Every later call gets the same outcome, even once the data is mended.
  ASSERT_TRUE(engine_->journal().remove("borvan.session").ok());
  EXPECT_EQ(call("hydrateExamStore").message, loaded.message);
}

TEST_F(ExamPersistence, AStartIsRefusedWhileARefusedSessionIsKept) {
  Json original = start();
  Json bad = original;
  bad["mode"] = "exam";
  ASSERT_TRUE(engine_->journal().put("borvan.session", bad).ok());
  Answer loaded = restart();
  ASSERT_EQ(loaded.message, std::string(kInvalid) + "mode");

  Answer started = call("exam.start", {{"paper", readingPaper()}, {"key", readingKey()}});
  EXPECT_EQ(started.status, 400);
  EXPECT_EQ(started.message, loaded.message);
  EXPECT_EQ(state("exam.state")["phase"], "idle");
  // Both copies as they were, not a new session.
  EXPECT_EQ(journal(), bad);
  ASSERT_TRUE(value("flushWrites").is_null());
  EXPECT_EQ(record("borvan.session"), original);
}

TEST_F(ExamPersistence, AJournalThatCannotBeWrittenShowsInTheSaveStateAndHoldsSubmissionBack) {
  close();
  std::filesystem::remove(Engine::preferenceFile(folder_.path()));
  std::filesystem::create_directory(Engine::preferenceFile(folder_.path()));  // a folder where the file should be
  ASSERT_TRUE(restart().ok());
  Json s = start();
  value("exam.answer", {{"n", 1}, {"value", "Dance"}});
  Json saved = value("saveState");
  ASSERT_TRUE(saved.contains("error"));
  EXPECT_TRUE(saved["error"].get<std::string>().starts_with("Local save failed: ")) << saved;
  EXPECT_EQ(record("borvan.session")["responses"]["1"], "Dance");  // the database copy still lands

  // Its entry could not be removed, so the session is not reported submitted.
  EXPECT_EQ(state("exam.submit", {{"endedBy", "manual"}})["phase"], "running");
  EXPECT_TRUE(value("saveState").contains("error"));
}

TEST_F(ExamPersistence, AnInvalidLastResultStopsLoadingToo) {
  ASSERT_TRUE(
      engine_->store().putRecord("borvan.lastResult", Json({{"session", {{"id", 4}}}, {"report", nullptr}})).ok());
  Answer loaded = restart();
  EXPECT_EQ(loaded.message.substr(std::string(kInvalid).size(), 12), "id, mode, st");
}

TEST_F(ExamPersistence, LoadingRunsTheLibraryCleanUpFirst) {
  // A session of a retired built-in test whose library entry is gone.
  start({{"libraryId", "qa-five-2"}});
  ASSERT_TRUE(engine_->store().flushWrites().ok());
  Json loaded = restart().value["state"];
  EXPECT_EQ(loaded["phase"], "idle");
  EXPECT_EQ(record("meta:library-legacy-cleanup-v2"), "done");
  EXPECT_EQ(journal(), nullptr);
}

TEST_F(ExamPersistence, HydrationRunsOncePerEngine) {
  start();
  Json first = value("hydrateExamStore");
  value("exam.answer", {{"n", 1}, {"value", "kept"}});
  ASSERT_TRUE(engine_->journal().put("borvan.session", readingKey()).ok());  // would fail validation if read again
  Json second = value("hydrateExamStore");
  EXPECT_EQ(second["state"]["session"]["responses"]["1"], "kept");
  EXPECT_GT(second["version"], first["version"]);
}

TEST_F(ExamPersistence, PreferencesAreLaidOverTheDefaultsAndSavedWhole) {
  struct Case {
    const char* stored;
    Json state;
  };
  const Case cases[] = {
      {R"({"contrast": "wb"})", {{"contrast", "wb"}, {"textSize", "regular"}, {"splitRatio", 0.5}}},
      {R"({"contrast": "yb", "textSize": "xlarge", "splitRatio": 0.7})",
       {{"contrast", "yb"}, {"textSize", "xlarge"}, {"splitRatio", 0.7}}},
      {"not json", {{"contrast", "bw"}, {"textSize", "regular"}, {"splitRatio", 0.5}}},
      {"[1, 2]", {{"contrast", "bw"}, {"textSize", "regular"}, {"splitRatio", 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(engine_->preferences().put("borvan.prefs", c.stored).ok());
    Json loaded = restart().value["state"];
    for (const auto& [field, expected] : c.state.items()) EXPECT_EQ(loaded[field], expected) << field;
  }

  // Without a session the stored volume is kept; with one, the session's is written.
  ASSERT_TRUE(engine_->preferences().put("borvan.prefs", R"({"volume": 0.25})").ok());
  restart();
  EXPECT_EQ(state("exam.setContrast", {{"contrast", "yb"}})["contrast"], "yb");
  EXPECT_EQ(storedPreferences(),
            Json({{"contrast", "yb"}, {"textSize", "regular"}, {"splitRatio", 0.5}, {"volume", 0.25}}));
  start();
  value("exam.setVolume", {{"volume", 0.6}});
  value("exam.setTextSize", {{"textSize", "large"}});
  value("exam.setSplitRatio", {{"splitRatio", 0.3}});
  EXPECT_EQ(storedPreferences(),
            Json({{"contrast", "yb"}, {"textSize", "large"}, {"splitRatio", 0.3}, {"volume", 0.6}}));
  Json loaded = restart().value["state"];
  EXPECT_EQ(loaded["textSize"], "large");
  EXPECT_EQ(loaded["session"]["volume"], 0.6);

  // The volume is saved even with no session running, and a new session starts with it.
  value("exam.reset");
  value("exam.setVolume", {{"volume", 0.9}});
  EXPECT_EQ(storedPreferences()["volume"], 0.9);
  EXPECT_EQ(start()["volume"], 0.9);
}

TEST_F(ExamPersistence, ValidateStoredSessionNamesEveryFaultyPlace) {
  Json good = start();
  EXPECT_EQ(call("validateStoredSession", {{"value", good}, {"kind", "objective"}}).value, nullptr);
  struct Case {
    const char* field;
    Json value;
    const char* locations;
  };
  const Case cases[] = {
      {"mode", "exam", "mode"},
      {"id", nullptr, "id"},
      {"endsAt", "soon", "endsAt"},
      {"untimed", 0, "untimed"},
      {"responses", {{"1", 3}, {"2", {"a", 4}}, {"3", nullptr}}, "responses.1, responses.2"},
      {"flagged", {1, "2"}, "flagged.1"},
      {"notes", Json::parse(R"([{"id": "n", "start": -1, "end": -1}])"), "notes.0.text"},
      {"highlights", Json::parse(R"([3, {"id": "h", "start": 1, "end": 2, "part": "2"}])"),
       "highlights.0, highlights.1.part"},
      {"key", Json::parse(R"({"formatVersion": 2, "answers": {"1": ""}})"), "key.formatVersion, key.answers.1"},
      {"volume", "loud", "volume"},
      {"timeSpent", {1, 2}, "timeSpent"},
      {"timeSpent", {{"1", 3'000}, {"2", "long"}}, "timeSpent.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Json bad = good;
    bad[c.field] = c.value;
    Answer answer = call("validateStoredSession", {{"value", bad}, {"kind", "objective"}});
    EXPECT_EQ(answer.message, std::string(kInvalid) + c.locations);
  }
  Json missing = good;
  missing.erase("currentQuestion");
  missing["libraryId"] = 5;  // not checked, kept as stored
  EXPECT_EQ(call("validateStoredSession", {{"value", missing}, {"kind", "objective"}}).message,
            std::string(kInvalid) + "currentQuestion");
  // A session stored before time was counted has no counts, and stays valid.
  Json older = good;
  older.erase("timeSpent");
  EXPECT_EQ(call("validateStoredSession", {{"value", older}, {"kind", "objective"}}).value, nullptr);
  EXPECT_EQ(call("validateStoredSession", {{"value", "text"}, {"kind", "objective"}}).message,
            std::string(kInvalid) + "(root)");
  // The work store's own rules answer for kind "work", with the same message.
  EXPECT_TRUE(call("validateStoredSession", {{"value", good}, {"kind", "work"}}).message.starts_with(kInvalid));
}

}  // namespace
}  // namespace tavrin::testing
