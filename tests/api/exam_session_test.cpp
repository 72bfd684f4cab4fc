// The running session through the exam.* operations: how it starts, how each
// edit changes it, and that every change is journalled and queued.
#include <gtest/gtest.h>

#include <regex>

#include "tests/support/exam_fixture.hpp"

namespace tavrin::testing {
namespace {

using ExamSession = ExamFixture;

// The clock stands still unless a test moves it, so a time read before the start can be compared
// exactly with startedAt, lastSeen and endsAt. The end lies 1,200,000 ms, or 20 minutes, after the
// start.
TEST_F(ExamSession, StartWithoutOptionsGivesATimedMockOnTheFirstQuestion) {
  int64_t now = engine_->clock().clockNow();
  Json s = start();
  // The pattern is that of a random (version 4) UUID in lower case: the third group starts with 4
  // and the fourth with 8, 9, a or b. regex_match has to match the whole text, so no anchors are
  // needed.
  EXPECT_TRUE(std::regex_match(s["id"].get<std::string>(),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(s["mode"], "mock");
  EXPECT_EQ(s["untimed"], false);
  EXPECT_EQ(s["startedAt"], now);
  EXPECT_EQ(s["lastSeen"], now);
  EXPECT_EQ(s["endsAt"], now + 1'200'000);
  EXPECT_EQ(s["test"], readingPaper());
  EXPECT_EQ(s["responses"], Json::object());
  EXPECT_EQ(s["flagged"], Json::array());
  EXPECT_EQ(s["currentQuestion"], 1);
  EXPECT_EQ(s["activePart"], 1);
  // -1 means that no part has a recording to play; part numbers themselves start at 1.
  EXPECT_EQ(s["audioPart"], -1);
  EXPECT_EQ(s["audioIndex"], 0);
  EXPECT_EQ(s["audioOffset"], 0);
  EXPECT_EQ(s["volume"], 0.8);
  // An option that was not given leaves no field behind, not even a null one.
  EXPECT_FALSE(s.contains("libraryId"));

  Json st = state("exam.state");
  EXPECT_EQ(st["phase"], "running");
  EXPECT_EQ(st["report"], nullptr);
  // Journalled at once; the queued database copy equals it.
  EXPECT_EQ(journal(), s);
  EXPECT_EQ(record("borvan.session"), s);
}

// The first question is the one the paper shows first, not the lowest number. The recording part
// is the first part that has a recording, or -1 where there is none.
TEST_F(ExamSession, FirstQuestionAndRecordingPartFollowThePaper) {
  struct Case {
    const char* name;
    Json paper, key;
    int64_t currentQuestion, audioPart;
  };
  Json mcqMultiFirst = readingPaper();
  // With its first two groups swapped, the reading paper opens on question 3 instead of 1, while
  // the key stays as it was.
  std::swap(mcqMultiFirst["parts"][0]["groups"][0], mcqMultiFirst["parts"][0]["groups"][1]);
  const Case cases[] = {
      {"reading, gap group first", readingPaper(), readingKey(), 1, -1},
      {"reading, mcq-multi group first", mcqMultiFirst, readingKey(), 3, -1},
      {"listening with recordings", listeningPaper(), listeningKey(), 7, 2},
      {"listening without recordings", listeningPaper(false), listeningKey(), 7, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every start replaces the session of the case before, so the cases need no clean-up between
    // them.
    Json s = start(Json::object(), c.paper, c.key);
    EXPECT_EQ(s["currentQuestion"], c.currentQuestion);
    EXPECT_EQ(s["audioPart"], c.audioPart);
  }
}

TEST_F(ExamSession, OptionsAreCopiedAndCannotReplaceTheFixedFields) {
  Json s = start({{"mode", "practice"},
                  {"untimed", true},
                  {"libraryId", "lib-1"},
                  {"book", "Book 9"},
                  {"testNumber", 2},
                  {"mockRunId", "run-1"},
                  {"currentQuestion", 5},
                  {"audioIndex", 1}});
  // Each option comes back under its own name, and currentQuestion and audioIndex take the place
  // of the values 1 and 0 that a plain start gives.
  EXPECT_EQ(s["mode"], "practice");
  EXPECT_EQ(s["untimed"], true);
  EXPECT_EQ(s["libraryId"], "lib-1");
  EXPECT_EQ(s["book"], "Book 9");
  EXPECT_EQ(s["testNumber"], 2);
  EXPECT_EQ(s["mockRunId"], "run-1");
  EXPECT_EQ(s["currentQuestion"], 5);
  EXPECT_EQ(s["audioIndex"], 1);

  // A session of a mode no one can load again is never made.
  Answer refused =
      call("exam.start", {{"paper", readingPaper()}, {"key", readingKey()}, {"options", {{"mode", "exam"}}}});
  EXPECT_EQ(refused.message, "The argument options.mode must be \"practice\" or \"mock\".");
  // A refusal of the paper names the argument first and then the field inside it, hence the two
  // prefixes in the message.
  Json badPaper = readingPaper();
  badPaper["durationSeconds"] = 5;
  EXPECT_EQ(call("exam.start", {{"paper", badPaper}, {"key", readingKey()}}).message,
            "paper: durationSeconds: Invalid input");
  EXPECT_EQ(session()["libraryId"], "lib-1");  // the refused starts changed nothing
}

TEST_F(ExamSession, StartTakesTheStoredVolumeAndReplacesAResult) {
  // The volume is read from the preferences when a session starts, so it has to be stored before
  // that. Without it the session would get 0.8.
  ASSERT_TRUE(engine_->preferences().put("borvan.prefs", R"({"volume": 0.3})").ok());
  start();
  // Submitting leaves a finished session with a result. The next start has to clear both report
  // and endedBy, or the new session would run with the old result still showing.
  value("exam.submit", {{"endedBy", "manual"}});
  Json st = value("exam.start", {{"paper", listeningPaper()}, {"key", listeningKey()}})["state"];
  EXPECT_EQ(st["phase"], "running");
  EXPECT_EQ(st["report"], nullptr);
  EXPECT_EQ(st["endedBy"], nullptr);
  EXPECT_EQ(st["session"]["volume"], 0.3);
}

// The steps build on each other: each one edits the session that the step before it left, so their
// order matters and a new step must allow for what is already there.
TEST_F(ExamSession, EditsChangeTheSessionAndAreJournalled) {
  start();
  struct Step {
    const char* operation;
    Json arguments;
    const char* field;
    Json expected;
  };
  // A null value and a missing one both delete the response rather than store an empty one. Flags
  // are kept in ascending order, whatever the order of the calls: 7 and then 3 gives [3, 7], and a
  // second 7 takes it out again.
  const Step steps[] = {
      {"exam.answer", {{"n", 1}, {"value", "dance"}}, "responses", {{"1", "dance"}}},
      {"exam.answer", {{"n", 3}, {"value", {"A", "C"}}}, "responses", {{"1", "dance"}, {"3", {"A", "C"}}}},
      {"exam.answer", {{"n", 1}, {"value", nullptr}}, "responses", {{"3", {"A", "C"}}}},
      {"exam.answer", {{"n", 3}}, "responses", Json::object()},
      {"exam.toggleFlag", {{"n", 7}}, "flagged", {7}},
      {"exam.toggleFlag", {{"n", 3}}, "flagged", {3, 7}},
      {"exam.toggleFlag", {{"n", 7}}, "flagged", {3}},
      {"exam.setCurrentQuestion", {{"n", 5}}, "currentQuestion", 5},
      {"exam.setActivePart", {{"part", 2}}, "activePart", 2},
      {"exam.setAudioPart", {{"part", -1}}, "audioPart", -1},
      {"exam.audioProgress", {{"index", 1}, {"offset", 12.5}}, "audioOffset", 12.5},
      {"exam.setVolume", {{"volume", 0.4}}, "volume", 0.4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.operation) + " " + step.arguments.dump());
    Json s = state(step.operation, step.arguments)["session"];
    // The answer and the journal are compared after every step, so an edit that reached only the
    // memory would fail at its own step and not at the end.
    EXPECT_EQ(s[step.field], step.expected);
    EXPECT_EQ(journal()[step.field], step.expected);
  }
  // exam.audioProgress sets two fields, but a step can name only one; the index is checked here.
  EXPECT_EQ(session()["audioIndex"], 1);
  EXPECT_EQ(record("borvan.session"), session());
}

TEST_F(ExamSession, CheckpointStampsTheClock) {
  start();
  time_.pass(5'000);
  Json s = state("exam.checkpoint")["session"];
  // Only lastSeen moves, by exactly the time that passed; startedAt stays as the fixed point to
  // measure from.
  EXPECT_EQ(s["lastSeen"], s["startedAt"].get<int64_t>() + 5'000);
  EXPECT_EQ(journal()["lastSeen"], s["lastSeen"]);
}

TEST_F(ExamSession, HighlightsMergeWithinAPartOnly) {
  start();
  auto highlight = [&](int64_t s, int64_t e) {
    return state("exam.addHighlightRange", {{"start", s}, {"end", e}})["session"]["highlights"];
  };
  // Reduces each highlight to start, end and part, so that the comparisons don't depend on the
  // ids, which contain the time.
  auto ranges = [](const Json& highlights) {
    std::vector<std::array<int64_t, 3>> out;
    for (const Json& h : highlights) out.push_back({h["start"], h["end"], h["part"]});
    return out;
  };
  using R = std::vector<std::array<int64_t, 3>>;
  // Both ends of a range belong to it, and ranges that touch are joined. 3-5 and 6-8 become 3-8,
  // but 10-12 stays apart because word 9 lies between them. Marking 9-9 closes that gap and leaves
  // one range, 3-12.
  EXPECT_EQ(ranges(highlight(3, 5)), (R{{3, 5, 1}}));
  EXPECT_EQ(ranges(highlight(6, 8)), (R{{3, 8, 1}}));
  EXPECT_EQ(ranges(highlight(10, 12)), (R{{3, 8, 1}, {10, 12, 1}}));
  EXPECT_EQ(ranges(highlight(9, 9)), (R{{3, 12, 1}}));
  EXPECT_EQ(ranges(highlight(4, 6)), (R{{3, 12, 1}}));  // inside an existing one

  value("exam.setActivePart", {{"part", 2}});
  // 1-4 overlaps 3-12 and 13-13 touches it, yet neither joins it, because they belong to part 2.
  // The list is sorted by start across all parts, so the parts may alternate in it.
  EXPECT_EQ(ranges(highlight(1, 4)), (R{{1, 4, 2}, {3, 12, 1}}));
  EXPECT_EQ(ranges(highlight(13, 13)), (R{{1, 4, 2}, {3, 12, 1}, {13, 13, 2}}));
  // The first highlight is 1-4, the sixth mark made. The first mark took the wall time itself and
  // each later one a millisecond more, so this one carries + 5. The mark inside an existing range
  // used up a number too.
  Json h = session()["highlights"][0];
  // Wall-clock milliseconds, moved on by one for each mark made within the same one.
  EXPECT_EQ(h["id"], "hl-1-4-" + std::to_string(time_.wall + 5));

  // Dropping acts on the active part only, and only inside a highlight.
  Json before = session();
  // Word 8 lies in 3-12, but that highlight belongs to part 1 while part 2 is active, so the call
  // must find nothing to drop.
  int64_t version = value("exam.state")["version"];
  Json after = value("exam.dropHighlightAt", {{"word", 8}});
  EXPECT_EQ(after["state"]["session"], before);
  EXPECT_EQ(after["version"], version);  // nothing changed, nothing published
  EXPECT_EQ(ranges(state("exam.dropHighlightAt", {{"word", 2}})["session"]["highlights"]),
            (R{{3, 12, 1}, {13, 13, 2}}));
  value("exam.setActivePart", {{"part", 1}});
  // Word 12 is the last of 3-12 and still counts as inside it. The whole highlight goes, not just
  // the word.
  EXPECT_EQ(ranges(state("exam.dropHighlightAt", {{"word", 12}})["session"]["highlights"]), (R{{13, 13, 2}}));
}

TEST_F(ExamSession, HighlightsStoredWithoutAPartBelongToPartOne) {
  start();
  // The edited session goes straight into the journal and is then loaded by a restart, since
  // exam.addHighlightRange always gives a new highlight a part.
  Json stored = session();
  stored["highlights"] = Json::parse(R"([{"id": "hl-old", "start": 3, "end": 5}])");
  ASSERT_TRUE(engine_->journal().put("borvan.session", stored).ok());
  restart();
  // The new range 6-7 is made in part 1 and touches 3-5. One highlight starting at 3 proves that
  // the missing part was read as 1; with any other reading there would be two.
  EXPECT_EQ(state("exam.addHighlightRange", {{"start", 6}, {"end", 7}})["session"]["highlights"].size(), 1u);
  EXPECT_EQ(session()["highlights"][0]["start"], 3);
}

TEST_F(ExamSession, NotesMayOverlapAndGeneralNotesComeFirst) {
  // An id is given even with no session running.
  Json idle = value("exam.addNoteRange", {{"start", 4}, {"end", 6}});
  // This is the first id made, so it ends in the wall time itself, with nothing added.
  EXPECT_EQ(idle["id"], "note-4-6-" + std::to_string(time_.wall));
  EXPECT_EQ(idle["state"]["session"], nullptr);

  start();
  value("exam.setActivePart", {{"part", 2}});
  std::string first = value("exam.addNoteRange", {{"start", 4}, {"end", 6}})["id"];
  std::string second = value("exam.addNoteRange", {{"start", 4}, {"end", 6}})["id"];
  // A start and end of -1 mark a general note, one tied to no words. It is made last here and
  // still has to be listed first.
  std::string general = value("exam.addNoteRange", {{"start", -1}, {"end", -1}})["id"];
  EXPECT_NE(first, second);  // made within one millisecond, still told apart
  Json notes = session()["notes"];
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0]["id"], general);
  // A new note has an empty text and takes the active part. Two notes on the same range stay
  // separate, in the order they were made, whereas highlights would have been merged.
  EXPECT_EQ(notes[1], Json({{"id", first}, {"start", 4}, {"end", 6}, {"text", ""}, {"part", 2}}));
  EXPECT_EQ(notes[2]["id"], second);

  EXPECT_EQ(state("exam.editNote", {{"id", second}, {"text", "why?"}})["session"]["notes"][2]["text"], "why?");
  EXPECT_EQ(journal()["notes"][2]["text"], "why?");
  // Dropping the first note moves the second from index 2 to 1, so its text shows that the right
  // one went.
  notes = state("exam.dropNote", {{"id", first}})["session"]["notes"];
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1]["text"], "why?");
}

TEST_F(ExamSession, PracticePausesMoveTheEndAndMocksDoNotPause) {
  Json mock = start();
  // For a mock the call is answered normally but the session comes back unchanged, without a
  // pausedAt.
  EXPECT_EQ(state("exam.togglePause")["session"], mock);

  Json practice = start({{"mode", "practice"}});
  time_.pass(1'000);
  Json paused = state("exam.togglePause")["session"];
  EXPECT_EQ(paused["pausedAt"], practice["startedAt"].get<int64_t>() + 1'000);
  time_.pass(90'000);
  Json resumed = state("exam.togglePause")["session"];
  EXPECT_FALSE(resumed.contains("pausedAt"));
  // The end moves by the 90 seconds of the pause alone. The second that ran before it was exam
  // time and is not given back.
  EXPECT_EQ(resumed["endsAt"], practice["endsAt"].get<int64_t>() + 90'000);
}

TEST_F(ExamSession, APauseSurvivesARestartAndCountsTheClosedTime) {
  Json practice = start({{"mode", "practice"}});
  value("exam.togglePause");
  // The time has to pass between closing and restarting, so that the pause can only be measured
  // from the stored pausedAt. The end then moves by the full 600,000 ms, or ten minutes.
  close();
  time_.pass(600'000);
  ASSERT_TRUE(restart().ok());
  Json resumed = state("exam.togglePause")["session"];
  EXPECT_EQ(resumed["endsAt"], practice["endsAt"].get<int64_t>() + 600'000);
}

TEST_F(ExamSession, NothingChangesTheSessionOnceFinishedOrWhenIdle) {
  const std::pair<const char*, Json> operations[] = {
      {"exam.answer", {{"n", 1}, {"value", "x"}}},
      {"exam.toggleFlag", {{"n", 1}}},
      {"exam.setCurrentQuestion", {{"n", 4}}},
      {"exam.setActivePart", {{"part", 2}}},
      {"exam.setAudioPart", {{"part", 3}}},
      {"exam.audioProgress", {{"index", 2}, {"offset", 3}}},
      {"exam.checkpoint", Json::object()},
      {"exam.togglePause", Json::object()},
      {"exam.setVolume", {{"volume", 0.1}}},
      {"exam.addHighlightRange", {{"start", 1}, {"end", 2}}},
      {"exam.dropHighlightAt", {{"word", 1}}},
      {"exam.addNoteRange", {{"start", 1}, {"end", 2}}},
      {"exam.editNote", {{"id", "n"}, {"text", "t"}}},
      {"exam.dropNote", {{"id", "n"}}},
      {"exam.submit", {{"endedBy", "time"}}},
  };
  // The state is taken before the clock moves on by ten seconds, so a checkpoint that still
  // stamped lastSeen would show up as a difference. The whole state is compared, which also covers
  // the phase and the result.
  auto unchanged = [&](const char* phase) {
    Json before = state("exam.state");
    // A failed ASSERT leaves only this lambda, not the test, and needs it to return nothing.
    ASSERT_EQ(before["phase"], phase);
    time_.pass(10'000);
    for (const auto& [operation, arguments] : operations) {
      SCOPED_TRACE(std::string(phase) + " " + operation);
      EXPECT_EQ(state(operation, arguments), before);
    }
  };
  unchanged("idle");
  // A practice session is used because a mock ignores exam.togglePause even while it runs, which
  // would prove nothing here.
  start({{"mode", "practice"}});
  value("exam.submit", {{"endedBy", "manual"}});
  unchanged("finished");
  // Submitting removes the session from the journal and from the database copy, and none of the
  // later calls may put it back.
  EXPECT_EQ(record("borvan.session"), nullptr);
  EXPECT_EQ(journal(), nullptr);
}

TEST_F(ExamSession, ArgumentsAreChecked) {
  start();
  const std::tuple<const char*, Json, const char*> cases[] = {
      {"exam.answer", {{"value", "x"}}, "Missing argument: n"},
      {"exam.answer", {{"n", 1.5}, {"value", "x"}}, "The argument n must be a whole number."},
      {"exam.answer", {{"n", 1}, {"value", 4}}, "The argument value must be a text, a list of texts or null."},
      {"exam.audioProgress", {{"index", 0}, {"offset", "x"}}, "The argument offset must be a number."},
      {"exam.setVolume", {{"volume", 1.5}}, "The argument volume must be a number from 0 to 1."},
      {"exam.submit", {{"endedBy", "later"}}, "The argument endedBy must be \"time\" or \"manual\"."},
      {"exam.editNote", {{"id", "n"}}, "Missing argument: text"},
      {"exam.setContrast", {{"contrast", 3}}, "The argument contrast must be text."},
      {"validateStoredSession",
       {{"value", 1}, {"kind", "essay"}},
       "The argument kind must be \"objective\" or \"work\"."},
  };
  // A refusal is an answer with status 400 and a fixed message. The messages are compared word for
  // word, so rewording one means changing it here too.
  for (const auto& [operation, arguments, message] : cases) {
    Answer answer = call(operation, arguments);
    EXPECT_EQ(answer.status, 400) << operation;
    EXPECT_EQ(answer.message, message) << operation;
  }
  // Two of the refused answers named question 1; neither may have left a response behind.
  EXPECT_EQ(session()["responses"], Json::object());
}

}  // namespace
}  // namespace tavrin::testing
