// The Writing and Speaking session through the operations, on a real engine
// and data folder: starting, changing, pausing, finishing, and recovery after
// the engine was closed.
#include <gtest/gtest.h>

#include <future>

#include "core/productive/speaking_view.hpp"
#include "core/productive/work_session_check.hpp"
#include "tests/support/work_fixture.hpp"

namespace tavrin::testing {
namespace {

using WorkOperations = WorkFixture;

// The time allowed, in milliseconds of wall clock.
int64_t length(const Json& session) { return session["endsAt"].get<int64_t>() - session["startedAt"].get<int64_t>(); }

TEST_F(WorkOperations, WritingStartsWithDefaultsAndTheOptionsWin) {
  // Read before the start, so the session's times can be compared exactly with the test clock.
  int64_t now = time_.wall;
  Json started = state(
      "work.startWriting",
      {{"paper", writingPaper(1800)},
       {"options",
        {{"libraryId", "lib-1"}, {"book", "Book 9"}, {"testNumber", 2}, {"mode", "practice"}, {"untimed", true}}}});
  // Starting a session also marks the state as hydrated; no recovery was asked for first.
  EXPECT_EQ(started["hydrated"], true);
  Json session = started["session"];
  EXPECT_EQ(session["kind"], "writing");
  EXPECT_EQ(session["mode"], "practice");
  EXPECT_EQ(session["paper"], writingPaper(1800));
  // One empty essay for each of the paper's two tasks.
  EXPECT_EQ(session["essays"], Json::array({"", ""}));
  EXPECT_EQ(session["activeTask"], 0);
  EXPECT_EQ(session["startedAt"], now);
  EXPECT_EQ(session["lastSeen"], now);
  EXPECT_EQ(session["finished"], false);
  EXPECT_EQ(session["untimed"], true);
  EXPECT_EQ(session["libraryId"], "lib-1");
  EXPECT_EQ(session["testNumber"], 2);
  // The id is made afresh for each session, so its length is checked and not its value.
  EXPECT_EQ(session["id"].get<std::string>().size(), 36u);
  // The three copies agree.
  EXPECT_EQ(journal(), session);
  EXPECT_EQ(stored(), session);
}

TEST_F(WorkOperations, WritingLastsAnHourInAMockWhateverThePaperSays) {
  // The paper gives its duration in seconds and the expected length is in milliseconds: 1800
  // becomes 1'800'000.
  struct Case {
    Json paper;
    Json options;
    int64_t length;
  };
  Json noDuration = writingPaper();
  // Without a duration a practice session gets an hour, 3600 seconds or 3'600'000 ms.
  noDuration.erase("durationSeconds");
  // The first two rows share the same paper of 1800 seconds. The mock still gets 3'600'000 ms,
  // while practice follows the paper.
  const Case cases[] = {
      {writingPaper(1800), {{"mode", "mock"}, {"mockRunId", "run-1"}}, 3'600'000},
      {writingPaper(1800), {{"mode", "practice"}}, 1'800'000},
      {writingPaper(10), {{"mode", "practice"}}, 10'000},
      {noDuration, {{"mode", "practice"}}, 3'600'000},
      // Without a mode the session is a practice one, timed by its paper.
      {writingPaper(1800), Json::object(), 1'800'000},
  };
  // Each start replaces the unfinished session of the round before; it is not refused for it.
  for (const Case& c : cases) {
    Json session = state("work.startWriting", {{"paper", c.paper}, {"options", c.options}})["session"];
    EXPECT_EQ(length(session), c.length) << c.options;
  }
}

TEST_F(WorkOperations, SpeakingStartsInPartOneWithFiveMinutes) {
  // A Writing session runs first, so the test also shows that starting Speaking replaces it under
  // a new id.
  Json writing = state("work.startWriting", {{"paper", writingPaper()}});
  EXPECT_EQ(writing["speaking"], nullptr);
  std::string earlier = writing["session"]["id"];
  Json started =
      state("work.startSpeaking", {{"paper", speakingPaper()}, {"options", {{"mode", "mock"}, {"untimed", true}}}});
  // The screen's derived values come with the state, and with every change of it.
  EXPECT_EQ(started["speaking"], productive::speakingView(started["session"]));
  EXPECT_EQ(started["speaking"]["question"], "Where do you live?");
  // The operation answers with the state next to its version. The state helper takes the inner
  // part, while value gives the whole answer, hence the extra step here.
  EXPECT_EQ(value("work.state")["state"]["speaking"], started["speaking"]);
  Json session = started["session"];
  EXPECT_NE(session["id"], earlier);
  EXPECT_EQ(session["kind"], "speaking");
  EXPECT_EQ(session["stage"], "part1");
  EXPECT_EQ(session["questionIndex"], 0);
  EXPECT_EQ(session["notes"], "");
  EXPECT_EQ(session["recordings"], Json::array());
  EXPECT_EQ(session["untimed"], true);  // stored, though Speaking is always timed
  // Five minutes are 300 seconds, or 300'000 ms.
  EXPECT_EQ(length(session), 300'000);
  EXPECT_FALSE(session.contains("essays"));
  EXPECT_EQ(stored(), session);
}

TEST_F(WorkOperations, AStartThatWouldStoreAnUnloadableSessionIsRefused) {
  // The paper is sound except for the empty prompt of its second task. Positions in the message
  // count from zero, so it is named paper.tasks.1.prompt.
  Json badPaper = writingPaper();
  badPaper["tasks"][1]["prompt"] = "";
  Answer refused = call("work.startWriting", {{"paper", badPaper}});
  EXPECT_EQ(refused.message, "The work session would not be valid: paper.tasks.1.prompt");
  // The session is checked as a whole, options included: an unknown mode is refused by its field
  // name.
  refused = call("work.startSpeaking", {{"paper", speakingPaper()}, {"options", {{"mode", "exam"}}}});
  EXPECT_EQ(refused.message, "The work session would not be valid: mode");
  // Hydrated is still false, so a refused start leaves the state exactly as it was before.
  EXPECT_EQ(state("work.state"),
            Json({{"hydrated", false}, {"session", nullptr}, {"speaking", nullptr}, {"writing", nullptr}}));
  EXPECT_EQ(journal(), nullptr);
}

TEST_F(WorkOperations, UpdateMergesAndAClearedFieldIsRemovedEverywhere) {
  state("work.startWriting", {{"paper", writingPaper()}});
  // Three fields are set in one patch; the next patch names just pausedAt, so the other two must
  // survive the merge.
  state("work.update", {{"patch", {{"essays", {"First essay.", ""}}, {"activeTask", 1}, {"pausedAt", 5}}}});
  // A null in a patch takes the field out instead of storing a null, and the journal and the
  // record must lose it too.
  Json session = state("work.update", {{"patch", {{"pausedAt", nullptr}}}})["session"];
  EXPECT_EQ(session["essays"], Json::array({"First essay.", ""}));
  EXPECT_EQ(session["activeTask"], 1);
  EXPECT_FALSE(session.contains("pausedAt"));
  EXPECT_EQ(journal(), session);
  EXPECT_EQ(stored(), session);

  // A change recovery could not load again is refused and changes nothing.
  Answer refused = call("work.update", {{"patch", {{"activeTask", 2}, {"essays", {"only one"}}}}});
  // Both faults are reported in one message: one essay where two are needed, and task 2 where two
  // tasks leave 0 and 1.
  EXPECT_EQ(refused.message, "The work session would not be valid: essays, activeTask");
  // A patch of the wrong type is refused as an argument, with a different message from a merge
  // that gives an invalid session.
  EXPECT_EQ(call("work.update", {{"patch", "text"}}).message, "The argument patch must be an object.");
  // The refused patches must leave no half of themselves behind, neither in the state nor in the
  // journal.
  EXPECT_EQ(state("work.state")["session"], session);
  EXPECT_EQ(journal(), session);
}

TEST_F(WorkOperations, NothingChangesAFinishedSession) {
  state("work.startWriting", {{"paper", writingPaper()}, {"options", {{"mode", "practice"}}}});
  state("work.update", {{"patch", {{"essays", {"A", "B"}}}}});
  Json finished = state("work.finish")["session"];
  // The clock moves on so that a heartbeat let through by mistake would change lastSeen and show
  // in the comparison.
  time_.pass(5000);
  // The heartbeat, an edit and a pause do not reopen it.
  EXPECT_EQ(state("work.update", {{"patch", {{"lastSeen", time_.wall}, {"finished", false}}}})["session"], finished);
  // Pausing a finished session is no error: the answer is the state as it stands.
  EXPECT_EQ(state("work.pause")["session"], finished);
  EXPECT_EQ(stored(), finished);
  // Finishing removed the journal entry, and the later calls must not write it again.
  EXPECT_EQ(journal(), nullptr);
}

TEST_F(WorkOperations, UpdateWithoutASessionDoesNothing) {
  // There is nothing to merge into, so the call succeeds with the empty state and creates no
  // session from the patch.
  EXPECT_EQ(state("work.update", {{"patch", {{"notes", "x"}}}}),
            Json({{"hydrated", false}, {"session", nullptr}, {"speaking", nullptr}, {"writing", nullptr}}));
  EXPECT_EQ(stored(), nullptr);
}

TEST_F(WorkOperations, APracticePauseIsNotChargedAndAMockCannotPause) {
  Json running =
      state("work.startWriting", {{"paper", writingPaper()}, {"options", {{"mode", "practice"}}}})["session"];
  // One second runs before the pause. It stays charged, because the end time later moves by the
  // length of the pause alone.
  time_.pass(1000);
  Json paused = state("work.pause")["session"];
  // The moment of the pause is kept in the session, from which the length of the pause can be
  // worked out on resuming.
  EXPECT_EQ(paused["pausedAt"], running["startedAt"].get<int64_t>() + 1000);
  EXPECT_EQ(journal(), paused);
  time_.pass(60'000);
  // The same operation resumes a paused session: 60 seconds on hold move endsAt on by 60'000 ms,
  // and pausedAt is removed.
  Json resumed = state("work.pause")["session"];
  EXPECT_EQ(resumed["endsAt"], running["endsAt"].get<int64_t>() + 60'000);
  EXPECT_FALSE(resumed.contains("pausedAt"));
  EXPECT_EQ(stored(), resumed);

  Json mock = state("work.startWriting", {{"paper", writingPaper()}, {"options", {{"mode", "mock"}}}})["session"];
  // For a mock the call changes nothing and raises no error, so the whole session is compared.
  EXPECT_EQ(state("work.pause")["session"], mock);
  // The pause belongs to Writing; a Speaking stage always runs.
  Json speaking =
      state("work.startSpeaking", {{"paper", speakingPaper()}, {"options", {{"mode", "practice"}}}})["session"];
  EXPECT_EQ(state("work.pause")["session"], speaking);
}

TEST_F(WorkOperations, FinishFilesHistoryThenTheFinishedSessionOnce) {
  Json running =
      state("work.startWriting", {{"paper", writingPaper()}, {"options", {{"mode", "practice"}}}})["session"];
  state("work.update", {{"patch", {{"essays", {"One.", "Two."}}}}});
  // The clock is two seconds past the start at the finish, so completedAt must be startedAt plus
  // 2000.
  time_.pass(2000);
  Json finished = state("work.finish")["session"];
  EXPECT_EQ(finished["finished"], true);
  EXPECT_EQ(finished["completedAt"], running["startedAt"].get<int64_t>() + 2000);
  EXPECT_EQ(finished["essays"], Json::array({"One.", "Two."}));
  std::string id = finished["id"];
  Json history = value("getRecord", {{"key", "history:" + id}});
  // The history record holds the whole finished session under work, and its date is the clock at
  // the moment of finishing.
  EXPECT_EQ(history, Json({{"id", id}, {"section", "writing"}, {"date", time_.wall}, {"work", finished}}));
  EXPECT_EQ(stored(), finished);
  // The finished session stays in the record while its journal entry is removed.
  EXPECT_EQ(journal(), nullptr);

  // A second submission (the timer firing with the button) files nothing more.
  time_.pass(1000);
  // One second has passed, so a second filing would show as a later completedAt here or a later
  // date in the history.
  EXPECT_EQ(state("work.finish")["session"], finished);
  EXPECT_EQ(value("getRecord", {{"key", "history:" + id}}), history);
}

TEST_F(WorkOperations, AFailedFinishKeepsTheSessionRunningAndCanBeRetried) {
  state("work.startWriting", {{"paper", writingPaper()}});
  Json running = state("work.update", {{"patch", {{"essays", {"Kept.", ""}}}}})["session"];
  // The writes of the update are brought to an end before the fault is switched on, so the failure
  // below belongs to finish and not to a write still waiting.
  ASSERT_TRUE(value("flushWrites").is_null());
  faults_->failWrites = true;
  Answer failed = call("work.finish");
  // Switched off before any expectation is checked, so the rest of the test runs on working
  // storage.
  faults_->failWrites = false;
  EXPECT_FALSE(failed.ok());
  // The kind carries SQLite's own name for the error, which tells a storage failure from a refused
  // argument.
  EXPECT_EQ(failed.kind, "SQLITE_IOERR");
  // The session must not be marked as finished in memory when its history could not be stored;
  // otherwise the retry would have nothing to finish.
  EXPECT_EQ(state("work.state")["session"], running);
  EXPECT_EQ(journal(), running);
  // The save state wraps the same error text that the failed call gave.
  EXPECT_EQ(value("saveState")["error"],
            "Local save failed: " + failed.error() + ". Keep this window open and export your work.");

  Json finished = state("work.finish")["session"];
  EXPECT_EQ(finished["finished"], true);
  EXPECT_EQ(value("getRecord", {{"key", "history:" + finished["id"].get<std::string>()}})["work"], finished);
  EXPECT_EQ(journal(), nullptr);
  // The error goes away once a save succeeds, so the warning does not outlast the trouble.
  EXPECT_FALSE(value("saveState").contains("error"));
}

TEST_F(WorkOperations, RecoveryPrefersTheJournalAndFallsBackToTheRecord) {
  Json journalled = state("work.startWriting", {{"paper", writingPaper()}})["session"];
  Json other = journalled;
  // The two copies differ in the first essay alone, which is enough to show which one was loaded.
  other["essays"] = {"from the record", ""};
  // This writes the record and leaves the journal as it was, so the copies now disagree.
  value("putRecord", {{"key", "work.session"}, {"value", other}});
  restart();
  // Opening the engine loads no session; the state stays empty until recovery is asked for.
  EXPECT_EQ(state("work.state"),
            Json({{"hydrated", false}, {"session", nullptr}, {"speaking", nullptr}, {"writing", nullptr}}));
  EXPECT_EQ(state("hydrateWorkSession")["session"], journalled);

  // With the journal entry gone, the record is the one copy left to recover from.
  value("removeJournal", {{"name", "work.session"}});
  restart();
  Json recovered = state("hydrateWorkSession");
  // The whole state is compared, derived values included: "from the record" counts 3 words and the
  // empty second essay 0.
  EXPECT_EQ(
      recovered,
      Json({{"hydrated", true}, {"session", other}, {"speaking", nullptr}, {"writing", {{"wordCounts", {3, 0}}}}}));
}

TEST_F(WorkOperations, AnInvalidStoredSessionStopsRecoveryEveryTimeAndIsKept) {
  Json session = state("work.startWriting", {{"paper", writingPaper()}})["session"];
  // A number where an essay's text belongs. It is written straight to the journal, since
  // work.update would refuse such a session.
  session["essays"][1] = 5;
  value("putJournal", {{"name", "work.session"}, {"value", session}});
  restart();
  const std::string expected = std::string(store::kStoredDataInvalid) + "essays.1";
  // The database still holds a valid record, yet recovery does not fall back to it: an invalid
  // journal stops it.
  EXPECT_EQ(call("hydrateWorkSession").message, expected);
  // The second call must fail in the same way; a failed recovery does not count as done.
  EXPECT_EQ(call("hydrateWorkSession").message, expected);
  EXPECT_EQ(state("work.state")["hydrated"], false);
  // The journal entry is neither repaired nor removed, so the essays in it are not lost.
  EXPECT_EQ(journal(), session);
}

TEST_F(WorkOperations, StartsAreRefusedWhileARefusedSessionIsKept) {
  Json session = state("work.startWriting", {{"paper", writingPaper()}})["session"];
  session["essays"][1] = 5;
  value("putJournal", {{"name", "work.session"}, {"value", session}});
  restart();
  // The refusal is kept for comparison, because the starts below must answer with the very same
  // message.
  Answer refused = call("hydrateWorkSession");
  ASSERT_EQ(refused.message, std::string(store::kStoredDataInvalid) + "essays.1");

  for (const char* operation : {"work.startWriting", "work.startSpeaking"}) {
    // Each operation gets a paper of its own kind, so a refusal cannot be due to the paper.
    Json paper = std::string(operation) == "work.startWriting" ? writingPaper() : speakingPaper();
    Answer started = call(operation, {{"paper", paper}});
    EXPECT_EQ(started.status, 400) << operation;
    EXPECT_EQ(started.message, refused.message) << operation;
  }
  // The state and the journal are both checked: a start must not put its new session over the one
  // kept there.
  EXPECT_EQ(state("work.state")["session"], nullptr);
  EXPECT_EQ(journal(), session);
  // Waiting writes are finished first, so a new session on its way to the record would be seen by
  // the next check.
  ASSERT_TRUE(value("flushWrites").is_null());
  EXPECT_EQ(stored()["essays"], Json({"", ""}));  // the record as it was, not a new session
}

TEST_F(WorkOperations, AJournalThatCannotBeWrittenShowsInTheSaveStateAndHoldsFinishBack) {
  // The engine is closed while its file is swapped for a folder, and opened again on the changed
  // data folder.
  close();
  std::filesystem::remove(Engine::preferenceFile(folder_.path()));
  std::filesystem::create_directory(Engine::preferenceFile(folder_.path()));  // a folder where the file should be
  open();
  // With no earlier session to load, recovery itself succeeds; the trouble begins with the first
  // journal write.
  ASSERT_TRUE(state("hydrateWorkSession")["hydrated"]);
  state("work.startWriting", {{"paper", writingPaper()}});
  // The update still succeeds although its journal copy cannot be written. The failure is reported
  // through the save state instead.
  Json running = state("work.update", {{"patch", {{"essays", {"Kept.", ""}}}}})["session"];
  Json saved = value("saveState");
  ASSERT_TRUE(saved.contains("error"));
  // The rest of the message comes from the failed write, so just the beginning is compared.
  EXPECT_TRUE(saved["error"].get<std::string>().starts_with("Local save failed: ")) << saved;
  EXPECT_EQ(stored(), running);  // the database copy still lands

  // The unfinished journal entry could not be removed: finishing is not reported done.
  EXPECT_FALSE(call("work.finish").ok());
  // The session stays unfinished in the state, so nothing typed is lost and finishing can be tried
  // again.
  EXPECT_EQ(state("work.state")["session"], running);
}

TEST_F(WorkOperations, RecoveryClosesInterruptedRecordingsAndRebuildsTheList) {
  Json session =
      state("work.startSpeaking", {{"paper", speakingPaper()}, {"options", {{"mode", "practice"}}}})["session"];
  std::string id = session["id"];
  // Completed earlier, cut off by the crash, and never given a block.
  value("createRecording", {{"header", recordingHeader("rec-done", id, 500)}});
  appendBlocks("rec-done", 0, 1);
  // Completing this recording is what sets it apart from rec-cut after recovery: its entry gets
  // interrupted false, the other one true.
  value("completeRecording", {{"id", "rec-done"}});
  value("createRecording", {{"header", recordingHeader("rec-cut", id, 2000, "Do you work or study?")}});
  // Three blocks make 1.5 seconds in the recovered list, as the single block of rec-done makes
  // 0.5.
  appendBlocks("rec-cut", 0, 3);
  value("createRecording", {{"header", recordingHeader("rec-empty", id, 1000)}});
  // The list as the recorder last wrote it: rec-cut with an older duration,
  // and an entry the store no longer holds.
  Json stale = {{"id", "rec-cut"},   {"question", "Do you work or study?"},
                {"part", 1},         {"asset", "recording:rec-cut"},
                {"startedAt", 2000}, {"duration", 0.5}};
  // This entry has no header in the store. Recovery keeps it as it is, which is why it gains no
  // interrupted field in the expected list.
  Json orphan = {{"id", "rec-gone"},  {"question", "Q"}, {"part", 1}, {"asset", "recording:rec-gone"},
                 {"startedAt", 3000}, {"duration", 4}};
  // The patch leaves rec-done out of the list and names rec-cut as the recording in progress, so
  // recovery has to add the one and close the other.
  state("work.update",
        {{"patch", {{"recordings", {orphan, stale}}, {"recordingStartedAt", 2000}, {"recordingId", "rec-cut"}}}});
  restart();

  Json recovered = state("hydrateWorkSession")["session"];
  // The list is rebuilt from the stored headers: rec-done appears, rec-cut has its duration
  // corrected from 0.5 to 1.5, and the start times read 500, 2000, 3000.
  Json expected = {{{"id", "rec-done"},
                    {"question", "Where do you live?"},
                    {"part", 1},
                    {"asset", "recording:rec-done"},
                    {"startedAt", 500},
                    {"duration", 0.5},
                    {"interrupted", false}},
                   {{"id", "rec-cut"},
                    {"question", "Do you work or study?"},
                    {"part", 1},
                    {"asset", "recording:rec-cut"},
                    {"startedAt", 2000},
                    {"duration", 1.5},
                    {"interrupted", true}},
                   orphan};
  EXPECT_EQ(recovered["recordings"], expected);
  // No recording runs after a restart, so both fields that mark one in progress must be gone.
  EXPECT_FALSE(recovered.contains("recordingStartedAt"));
  EXPECT_FALSE(recovered.contains("recordingId"));
  // The corrected session is written back to the journal and the record, so another restart would
  // load the repaired list.
  EXPECT_EQ(journal(), recovered);
  EXPECT_EQ(stored(), recovered);
  Json headers = value("recordingsForExam", {{"examSessionId", id}});
  EXPECT_EQ(headers.size(), 2u);  // the empty recording is gone
}

TEST_F(WorkOperations, ClockRollbackEndsAnUnfinishedMockOnly) {
  // Both modes go through the same steps, so the mode alone explains the different results.
  for (const char* mode : {"mock", "practice"}) {
    SCOPED_TRACE(mode);
    Json running = state("work.startWriting", {{"paper", writingPaper()}, {"options", {{"mode", mode}}}})["session"];
    time_.wall -= 3000;  // set back by more than two seconds while closed
    restart();
    Json recovered = state("hydrateWorkSession")["session"];
    if (std::string(mode) == "mock") {
      // The end is moved back to the last moment the session was seen, so setting the clock back
      // wins no extra time in a mock.
      EXPECT_EQ(recovered["endsAt"], running["lastSeen"]);
      EXPECT_EQ(recovered["incident"], "Clock rollback detected.");
      EXPECT_EQ(journal(), recovered);
    } else {
      // A practice session comes back exactly as it was, its end time and lastSeen included.
      EXPECT_EQ(recovered, running);
    }
    // Puts the clock right again, so the second round starts from the same time as the first.
    time_.wall += 3000;
  }
}

TEST_F(WorkOperations, RecoveryRunsTheLibraryCleanUpFirst) {
  // An unfinished session of a retired built-in test goes with it.
  state("work.startWriting", {{"paper", writingPaper()}, {"options", {{"libraryId", "qa-five-2"}}}});
  restart();
  // Recovery succeeds with no session at all, and the journal entry is removed along with it.
  EXPECT_EQ(state("hydrateWorkSession")["session"], nullptr);
  EXPECT_EQ(journal(), nullptr);
}

TEST_F(WorkOperations, TheLibraryCleanUpKeepsAFinishedSession) {
  // The library id is the one from the test above, so the finish is the only difference between
  // the two.
  state("work.startWriting", {{"paper", writingPaper()}, {"options", {{"libraryId", "qa-five-2"}}}});
  Json finished = state("work.finish")["session"];
  restart();
  // Finishing removes the journal entry, so this session is loaded from its record.
  EXPECT_EQ(state("hydrateWorkSession")["session"], finished);
}

// A page orders its own answers against what its live link brings by version:
// an answer must carry exactly the version its state was published under, a
// change a newer one, and a call that changed nothing the current one.
TEST_F(WorkOperations, EveryAnswerCarriesTheVersionItsStateWasPublishedUnder) {
  // Reading the state publishes nothing, so this can be called between steps without raising the
  // version.
  auto published = [&] { return value("work.state"); };
  uint64_t before = published()["version"];
  // The last field says whether the step must raise the version by exactly one or leave it alone.
  struct Step {
    const char* operation;
    Json arguments;
    bool changes;
  };
  // The order matters, since each step acts on what the ones before it left. The first recovery
  // counts as a change without any session, because hydrated turns true; the repeat does not. The
  // two pauses are a pause and a resume, so both count.
  const Step steps[] = {
      {"work.update", {{"patch", {{"notes", "no session yet"}}}}, false},
      {"hydrateWorkSession", Json::object(), true},
      {"hydrateWorkSession", Json::object(), false},
      {"work.startWriting", {{"paper", writingPaper()}, {"options", {{"mode", "practice"}}}}, true},
      {"work.update", {{"patch", {{"essays", {"One.", ""}}}}}, true},
      {"work.pause", Json::object(), true},
      {"work.pause", Json::object(), true},
      {"work.state", Json::object(), false},
      {"work.finish", Json::object(), true},
      {"work.update", {{"patch", {{"lastSeen", 1}}}}, false},
      {"work.finish", Json::object(), false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.operation);
    Json answer = value(step.operation, step.arguments);
    uint64_t version = answer["version"];
    // The version goes up by one for a change, not merely up: a step that published twice would
    // fail here.
    EXPECT_EQ(version, step.changes ? before + 1 : before);
    Json current = published();
    EXPECT_EQ(current["version"], version);
    // The state is compared along with the version, so an answer cannot carry a newer number with
    // older content.
    EXPECT_EQ(current["state"], answer["state"]);
    // The next step is measured from here, so one wrong step does not make the later ones fail as
    // well.
    before = version;
  }
  // A refused change publishes nothing.
  EXPECT_FALSE(call("work.startWriting", {{"paper", Json::object()}}).ok());
  EXPECT_EQ(published()["version"], before);
}

TEST_F(WorkOperations, ExportEssaysAnswersNameTypeAndText) {
  // The session is passed in as an argument and need not be running or complete: kind, paper and
  // essays are enough for the export.
  Json session = {{"kind", "writing"},
                  {"paper", writingPaper(3600, "Test 1: Essays")},
                  {"essays", {"It rose — then fell.", "Don't panic: 3.5 million e.g. people."}}};
  Json markdown = value("exportEssays", {{"session", session}, {"format", "md"}});
  // In the name the colon and the space after it each become an underscore, hence two in a row. A
  // dash standing alone is no word, so the first essay counts 4, while "Don't", "3.5" and "e.g."
  // count as one each, which gives 6.
  EXPECT_EQ(markdown, Json({{"name", "Test_1__Essays.md"},
                            {"type", "text/markdown"},
                            {"text",
                             "## Task 1\nIt rose — then fell.\nWords: 4\n\n"
                             "## Task 2\nDon't panic: 3.5 million e.g. people.\nWords: 6"}}));
  session["paper"]["title"] = "Тест-2 (draft)";
  Json text = value("exportEssays", {{"session", session}, {"format", "txt"}});
  // Replacement goes by character, not by byte: four Cyrillic letters give four underscores though
  // each takes two bytes in UTF-8. The hyphen and the digit stay, and the space and both brackets
  // are replaced.
  EXPECT_EQ(text["name"], "____-2__draft_.txt");
  EXPECT_EQ(text["type"], "text/plain");
  // Plain text differs from Markdown in the headings alone, which lose their "## ".
  EXPECT_EQ(text["text"],
            "Task 1\nIt rose — then fell.\nWords: 4\n\nTask 2\nDon't panic: 3.5 million e.g. people.\nWords: 6");

  EXPECT_EQ(call("exportEssays", {{"session", session}, {"format", "pdf"}}).message,
            "The export format must be \"txt\" or \"md\".");
  // The format is valid here, so the refusal comes from the kind of the session.
  EXPECT_EQ(call("exportEssays", {{"session", {{"kind", "speaking"}}}, {"format", "md"}}).message,
            "Only the essays of a Writing session can be exported.");
}

// The Writing screen shows both essays' counts as the candidate types; they
// come with every state, and always equal countWords of each essay.
TEST_F(WorkOperations, AWritingStateCarriesTheWordCountsOfBothEssays) {
  auto counts = [](const Json& st) { return st["writing"]["wordCounts"]; };
  // Without a session the whole writing part is null, not a pair of zeros.
  EXPECT_EQ(state("work.state")["writing"], nullptr);
  EXPECT_EQ(counts(state("work.startWriting", {{"paper", writingPaper()}})), Json::array({0, 0}));
  struct Step {
    Json essays;
    Json counts;
  } steps[] = {
      {{"The chart", ""}, {2, 0}},
      {{"The chart shows", "Some"}, {3, 1}},
      {{"The chartshows", "Some people — think"}, {2, 3}},
      {{"Графік показує", "東京\u3000大阪"}, {2, 2}},
      {{"", "e.g. 3.5 don't"}, {0, 3}},
  };
  // The steps run on one session, so the counts must also go down: the first essay falls from 2
  // words to 0 in the last step. The ideographic space parts two words like a plain one, and the
  // lone dash is not counted.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.essays.dump());
    Json essays = step.essays;
    // Each text is put between quotes and parsed as JSON, so a quote or a line break written bare
    // into a step would make the parse fail.
    for (Json& essay : essays) essay = Json::parse("\"" + essay.get<std::string>() + "\"");
    EXPECT_EQ(counts(state("work.update", {{"patch", {{"essays", essays}}}})), step.counts);
    // A heartbeat keeps them.
    EXPECT_EQ(counts(state("work.update", {{"patch", {{"lastSeen", time_.wall}}}})), step.counts);
  }
  // Finishing keeps the counts of the last step.
  EXPECT_EQ(counts(state("work.finish")), Json::array({0, 3}));
  // A new engine counts what it loads.
  Json essays = {"One two three", "Four"};
  // The session before is finished and takes no more changes, so a new one is started for the
  // restart.
  state("work.startWriting", {{"paper", writingPaper()}});
  state("work.update", {{"patch", {{"essays", essays}}}});
  restart();
  EXPECT_EQ(counts(state("hydrateWorkSession")), Json::array({3, 1}));
  // Speaking has none.
  EXPECT_EQ(state("work.startSpeaking", {{"paper", speakingPaper()}})["writing"], nullptr);
}

// Answers and watchers get the state's text, written once per change around
// the session's own text; it must be the state itself.
TEST_F(WorkOperations, ThePublishedTextIsTheStateWrittenOut) {
  // Runs one operation and compares its answer with what the engine holds right after it. A failed
  // assertion leaves this function alone, and the operations after it still run.
  auto check = [&](const std::string& operation, const Json& arguments = Json::object()) {
    SCOPED_TRACE(operation);
    Json answered = value(operation, arguments);
    // Taken from the engine directly and not through an operation, so the text can be set against
    // the state it was written from.
    PublishedState::Snapshot published = engine_->work().state();
    // The next line reads through this pointer, so the check has to stop here if there is no text.
    ASSERT_TRUE(published.text);
    EXPECT_EQ(readJson(*published.text).value(), *published.state);
    EXPECT_EQ(answered, toJson(published));
  };
  // The operations run in the order of a session's life, starting with a state that has no session
  // in it.
  check("hydrateWorkSession");
  check("work.startWriting", {{"paper", writingPaper()}, {"options", {{"mode", "practice"}}}});
  // The quote, the backslash, the line break and the tab must be escaped in JSON, so an essay
  // copied in as it stands would break the text.
  check("work.update", {{"patch", {{"essays", {"Quotes \" and \\ and \u00e9 and\nlines", "\t"}}}}});
  check("work.pause");
  check("work.finish");
  check("work.startSpeaking", {{"paper", speakingPaper()}});
  check("work.moveOn");
  check("work.state");
}

TEST_F(WorkOperations, CountWordsThroughTheOperation) {
  // Don't, stop and ever make 3; the dash and the spaces at both ends add nothing.
  EXPECT_EQ(value("countWords", {{"text", "  Don't stop — ever.  "}}), 3);
  // A number is refused and not turned into text to be counted.
  EXPECT_EQ(call("countWords", {{"text", 5}}).message, "The argument text must be text.");
}

}  // namespace
}  // namespace tavrin::testing
