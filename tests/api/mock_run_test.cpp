// The full mock through the operations, on a real engine and data folder
// with a hand-moved clock: the checks and their order, the time each section
// gets, where each section's clock starts, and how a run moves on after the
// application was closed between or during sections.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "core/store/stored_faults.hpp"
#include "tests/support/mock_package.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

// The clock and the session times count in milliseconds, while papers and recordings give their
// durations in seconds.
constexpr int64_t kMinute = 60'000;
constexpr int64_t kHour = 60 * kMinute;

class MockRun : public StoreFixture {
 protected:
  // Set in the constructor because GoogleTest runs it before SetUp, so the flag is in place by the
  // time any set-up code looks at it.
  MockRun() { handMovedClock_ = true; }

  // The default recordings measure 300 seconds each, 1200 in all, which is below the half-hour
  // minimum and gives a Listening section of 1920 seconds.
  Json create(const Json& test = mockPackage(), const Json& durations = fourRecordings()) {
    return value("createMockRun", {{"test", test}, {"durations", durations}});
  }
  // The answer is the route of the screen to show next. A call may also start a section, move the
  // run to its next stage or complete it, so it is more than a query.
  std::string advance() { return value("advanceMockRun").get<std::string>(); }
  // A restart: a new engine on the same folder. The coordinator loads the
  // stores itself; the test screen's operations need them loaded too.
  void restart() {
    open();
    value("hydrateExamStore");
    value("hydrateWorkSession");
  }
  // Reads the stored record rather than the engine's answer, so the tests see what was really
  // saved.
  Json run() { return value("getRecord", {{"key", "mock.run"}}); }
  Json exam() { return value("exam.state")["state"]; }
  Json work() { return value("work.state")["state"]["session"]; }
  Json history() { return value("listRecords", {{"prefix", "history:"}}); }
  // Only ends the section. The run stays at its stage until the next advance.
  void submit(const std::string& endedBy) { value("exam.submit", {{"endedBy", endedBy}}); }
  int64_t length(const Json& session) { return session["endsAt"].get<int64_t>() - session["startedAt"].get<int64_t>(); }
  // Listening opened and submitted early; answers when Reading is open.
  Json throughListening() {
    // Leaves the clock ten minutes after creation with Reading just started, so Reading ends at
    // minute 70. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    create();
    EXPECT_EQ(advance(), "/test");
    time_.pass(10 * kMinute);
    submit("manual");
    EXPECT_EQ(advance(), "/test");
    return exam()["session"];
  }
};

TEST_F(MockRun, ListeningTimeIsTheRecordingsRoundedUpAtLeastHalfAnHourPlusTwoMinutes) {
  // The seconds are the sum of the recordings rounded up, at least 1800, plus 120. For example
  // 2000.3 becomes 2001 and then 2121, and 1800.001 becomes 1801 and then 1921, while 1500.2 is
  // raised to 1800 and gives 1920.
  struct Case {
    Json durations;
    int64_t seconds;
  } cases[] = {
      {{400.1, 400.1, 350, 350}, 1920},   // 1500.2 s of audio
      {{500, 500.3, 500, 500}, 2121},     // 2000.3 s
      {{450, 450, 450, 450}, 1920},       // exactly 1800
      {{450, 450, 450, 450.001}, 1921},   // just over
      {{0, 0, 0, 0}, 1920},               // nothing measured
      {{3570, 3570, 3570, 3570}, 14400},  // the longest a section may last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.durations.dump());
    Json created = create(mockPackage(), c.durations);
    const Json& paper = created["test"]["sections"]["listening"]["paper"];
    EXPECT_EQ(paper["durationSeconds"], c.seconds);
    for (size_t i = 0; i < 4; ++i) {
      // Zero stands for a recording that could not be measured. Its entry gets no duration at all,
      // rather than a duration of 0.
      if (c.durations[i] == 0) {
        EXPECT_FALSE(paper["audio"][i].contains("duration"));
      } else {
        EXPECT_EQ(paper["audio"][i]["duration"], c.durations[i]);
      }
    }
    // The answer and the stored record are the same, and each creation replaces the run of the
    // case before.
    EXPECT_EQ(run(), created);
  }
  // One second more and the paper could not hold it.
  Answer tooLong = call("createMockRun", {{"test", mockPackage()}, {"durations", {3570, 3570, 3570, 3570.5}}});
  // The sum is 14280.5, which rounds up to 14281 and with the 120 seconds gives 14401, one above
  // the 14400 limit.
  EXPECT_EQ(tooLong.message, "listening: the recordings last longer than Full Mock allows (14280 seconds in all).");
}

TEST_F(MockRun, ARunIsTheWholePackageOnTheExamClock) {
  // Moves the clock off its starting value, so the start times must come from the clock as it
  // stands at creation.
  time_.pass(5000);
  int64_t now = time_.wall;
  Json created = create();
  // A UUID written with its hyphens has 36 characters.
  EXPECT_EQ(created["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(created["startedAt"], now);
  EXPECT_EQ(created["stage"], "listening");
  EXPECT_EQ(created["stageStartedAt"], now);
  EXPECT_FALSE(created.contains("completedAt"));
  // The run holds the package as validation returns it, with defaults filled in, so the raw
  // package would not compare equal. Beyond that only the Listening time and the measured
  // durations differ.
  Json expected = value("validatePackage", {{"value", mockPackage()}});
  Json& listening = expected["sections"]["listening"]["paper"];
  listening["durationSeconds"] = 1920;
  for (Json& entry : listening["audio"]) entry["duration"] = 300;
  EXPECT_EQ(created["test"], expected);
  std::vector<std::string> fields;
  for (const auto& [key, _] : created.items()) fields.push_back(key);
  // Comparing lists fixes the order of the fields as well as their names. The order is not
  // alphabetical, so it relies on Json keeping the order of insertion.
  EXPECT_EQ(fields, (std::vector<std::string>{"id", "test", "startedAt", "stage", "stageStartedAt"}));
}

// Each check of a package, with a fault only it catches, and packages with
// faults that several catch: the first in the order is the one told.
TEST_F(MockRun, CreationChecksTellTheFirstFaultInTheirOrder) {
  using Change = std::function<void(Json&)>;
  // The explicit reference return matters: with a deduced type the lambda would return a copy, and
  // the changes below would never reach the package.
  auto listening = [](Json& p) -> Json& { return p["sections"]["listening"]; };
  auto reading = [](Json& p) -> Json& { return p["sections"]["reading"]; };
  const Change noWriting = [](Json& p) { p["sections"].erase("writing"); };
  // Turns parts 1, 2, 3, 4 into 1, 2, 4, 4: the count stays right and only the sequence is broken.
  const Change listeningPartsOutOfOrder = [&](Json& p) { listening(p)["paper"]["parts"][2]["part"] = 4; };
  // Removes the tenth question of the last part, number 40. The key keeps its answer, so the key
  // check has nothing to object to.
  const Change listeningTo39 = [&](Json& p) { listening(p)["paper"]["parts"][3]["groups"][0]["questions"].erase(9); };
  const Change readingFourParts = [&](Json& p) { reading(p)["paper"] = mockPaper("reading", {10, 10, 10, 10}, 3600); };
  const Change listeningEmptyAnswer = [&](Json& p) { listening(p)["key"]["answers"]["7"] = ""; };
  const std::string sections = "Full Mock requires Listening, Reading and Writing. Import the missing sections.";
  // The order these cases fix is: all three sections present, then for Listening the part
  // sequence, the question numbers and the answer key. Listening is checked through to its key
  // before Reading's number of parts is looked at.
  struct Case {
    const char* name;
    std::vector<Change> changes;
    std::string message;
  } cases[] = {
      {"no sections at all", {[](Json& p) { p["sections"] = Json::object(); }}, sections},
      {"no Writing", {noWriting}, sections},
      {"no Listening", {[](Json& p) { p["sections"].erase("listening"); }}, sections},
      {"no Reading", {[](Json& p) { p["sections"].erase("reading"); }}, sections},
      {"Listening parts 1, 2, 4, 4",
       {listeningPartsOutOfOrder},
       "listening: Part numbers must be sequential, starting at 1."},
      {"Reading parts from 2",
       {[&](Json& p) {
         // Gives the parts the numbers 2, 3 and 4: without a gap, but not starting at 1.
         for (int i = 0; i < 3; ++i) reading(p)["paper"]["parts"][i]["part"] = i + 2;
       }},
       "reading: Part numbers must be sequential, starting at 1."},
      {"Listening 1–39", {listeningTo39}, "listening: Full Mock requires question numbers 1–40 exactly once."},
      {"Listening 40 twice",
       {[&](Json& p) {
         // Question 40 now appears twice, and the key already answers it, so only the rule of
         // "exactly once" is broken.
         listening(p)["paper"]["parts"][3]["groups"][0]["questions"].push_back({{"n", 40}});
       }},
       "listening: Full Mock requires question numbers 1–40 exactly once."},
      {"Reading 1–41",
       {[&](Json& p) {
         reading(p)["paper"]["parts"][2]["groups"][0]["questions"].push_back({{"n", 41}});
         // Question 41 gets an answer too, so the key is complete and the numbering is the only
         // fault left.
         reading(p)["key"]["answers"]["41"] = "more";
       }},
       "reading: Full Mock requires question numbers 1–40 exactly once."},
      {"Listening in three parts",
       {[&](Json& p) {
         // Parts of 10, 10 and 20 questions still number 1 to 40 in sequence, so nothing but the
         // number of parts is wrong.
         listening(p)["paper"] = mockPaper("listening", {10, 10, 20}, 1920);
       }},
       "listening: incorrect number of parts for Full Mock."},
      {"Reading in four parts", {readingFourParts}, "reading: incorrect number of parts for Full Mock."},
      {"Listening answer 7 empty",
       {listeningEmptyAnswer},
       "listening: Complete the answer key before starting Full Mock."},
      {"Reading answer 12 an empty list",
       {[&](Json& p) { reading(p)["key"]["answers"]["12"] = Json::array(); }},
       "reading: Complete the answer key before starting Full Mock."},
      {"Reading answer 40 missing",
       {[&](Json& p) { reading(p)["key"]["answers"].erase("40"); }},
       "reading: Complete the answer key before starting Full Mock."},
      // Several faults: the order decides.
      {"no Writing and Listening parts out of order", {listeningPartsOutOfOrder, noWriting}, sections},
      {"Listening out of order and 1–39",
       {listeningTo39, listeningPartsOutOfOrder},
       "listening: Part numbers must be sequential, starting at 1."},
      {"Listening 1–39 and an empty answer",
       {listeningEmptyAnswer, listeningTo39},
       "listening: Full Mock requires question numbers 1–40 exactly once."},
      {"Reading in four parts and Listening's empty answer",
       {readingFourParts, listeningEmptyAnswer},
       "listening: Complete the answer key before starting Full Mock."},
      // What the checks let through still meets the package's own rules.
      {"a blank answer",
       {[&](Json& p) { listening(p)["key"]["answers"]["3"] = " "; }},
       "sections.listening.key.answers.3: Answer must not be blank"},
      {"test number 0", {[](Json& p) { p["test"] = 0; }}, "test: Invalid input"},
      {"a paper that is no paper",
       {[&](Json& p) { listening(p)["paper"] = "paper"; }},
       "sections.listening.paper: Invalid input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json test = mockPackage();
    // In the cases with several faults the one checked later is applied first, so the message
    // cannot simply follow the order of the changes.
    for (const Change& change : c.changes) change(test);
    // The check on its own and the creation must tell the same fault, so a screen can ask before
    // it measures any recordings.
    Answer checked = call("checkMockRun", {{"test", test}});
    EXPECT_EQ(checked.message, c.message);
    Answer created = call("createMockRun", {{"test", test}, {"durations", fourRecordings()}});
    EXPECT_EQ(created.status, 400);
    EXPECT_EQ(created.kind, "Error");
    EXPECT_EQ(created.message, c.message);
    // No case here creates a run, so null after each one shows that a refused creation stored
    // nothing.
    EXPECT_EQ(run(), nullptr);
  }
  // A package that passes is answered with null, not with a message or a run.
  EXPECT_EQ(value("checkMockRun", {{"test", mockPackage()}}), nullptr);
}

TEST_F(MockRun, DurationsMustMatchTheRecordings) {
  // A wrong count and a wrong value have different messages. The lists with -1 and "300" hold four
  // entries, so the count cannot be what refuses them.
  struct Case {
    Json durations;
    std::string message;
  } cases[] = {
      {Json::array({300, 300, 300}),
       "The argument durations must give the measured seconds of each of the 4 Listening recordings, in order."},
      {Json::array({300, 300, 300, 300, 300}),
       "The argument durations must give the measured seconds of each of the 4 Listening recordings, in order."},
      {Json::array({300, 300, -1, 300}), "The argument durations must be a list of numbers of 0 or more."},
      {Json::array({300, "300", 300, 300}), "The argument durations must be a list of numbers of 0 or more."},
      {Json(1200), "The argument durations must be a list of numbers of 0 or more."},
      {Json(nullptr), "The argument durations must be a list of numbers of 0 or more."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.durations.dump());
    EXPECT_EQ(call("createMockRun", {{"test", mockPackage()}, {"durations", c.durations}}).message, c.message);
  }
  // Leaving the argument out is told apart from sending null, which is refused above as not being
  // a list.
  EXPECT_EQ(call("createMockRun", {{"test", mockPackage()}}).message, "Missing argument: durations");
  EXPECT_EQ(run(), nullptr);
}

TEST_F(MockRun, NoRunOrACompleteOneLeadsToHistory) {
  EXPECT_EQ(advance(), "/history");
  EXPECT_EQ(exam()["phase"], "idle");
  EXPECT_EQ(work(), nullptr);

  Json complete = create();
  complete["stage"] = "complete";
  complete["completedAt"] = time_.wall;
  // Writes the completed run straight into the store, which spares the test three sections and
  // leaves both session stores untouched.
  value("putRecord", {{"key", "mock.run"}, {"value", complete}});
  EXPECT_EQ(advance(), "/history");
  EXPECT_EQ(exam()["phase"], "idle");
  EXPECT_EQ(work(), nullptr);
  // Advancing a completed run must not write to it again.
  EXPECT_EQ(run(), complete);
}

TEST_F(MockRun, EverySectionIsAMockSessionOfThePackageOnTheRunsClock) {
  Json created = create();
  // Taken before the clock moves, so it differs by three seconds from the moment the section is
  // opened.
  int64_t createdAt = time_.wall;
  time_.pass(3000);
  EXPECT_EQ(advance(), "/test");
  Json listening = exam()["session"];
  EXPECT_EQ(listening["mode"], "mock");
  EXPECT_EQ(listening["mockRunId"], created["id"]);
  EXPECT_EQ(listening["libraryId"], "mock-pack");
  EXPECT_EQ(listening["book"], "Quellmoor Borvan 7");
  EXPECT_EQ(listening["testNumber"], 2);
  EXPECT_EQ(listening["test"], created["test"]["sections"]["listening"]["paper"]);
  // Its clock began when the run was created, not when the screen opened.
  EXPECT_EQ(listening["startedAt"], createdAt);
  EXPECT_EQ(length(listening), 1920 * 1000);
  // Journal and record hold the session as it runs.
  EXPECT_EQ(value("readJournal", {{"name", "borvan.session"}}), listening);
  EXPECT_EQ(value("getRecord", {{"key", "borvan.session"}}), listening);
  // Opening the coordinator again changes nothing.
  EXPECT_EQ(advance(), "/test");
  // A repeated advance must return to the open session. A new one would have another id and lose
  // the answers given so far.
  EXPECT_EQ(exam()["session"], listening);

  time_.pass(kMinute);
  submit("manual");
  EXPECT_EQ(advance(), "/test");
  Json reading = exam()["session"];
  EXPECT_EQ(reading["test"]["type"], "reading");
  EXPECT_EQ(reading["mockRunId"], created["id"]);
  // Reading has its hour whatever its paper says.
  EXPECT_EQ(reading["test"]["durationSeconds"], 3600);
  EXPECT_EQ(length(reading), kHour);
  // The stored stage moves on together with the new session, which is what lets a restarted engine
  // pick up at the right section.
  EXPECT_EQ(run()["stage"], "reading");

  time_.pass(kMinute);
  submit("manual");
  // Leaves two seconds between the submission and the advance. Writing must start at the later
  // moment, so the candidate does not lose the time in between.
  time_.pass(2000);
  EXPECT_EQ(advance(), "/writing");
  Json writing = work();
  EXPECT_EQ(writing["kind"], "writing");
  EXPECT_EQ(writing["mode"], "mock");
  EXPECT_EQ(writing["mockRunId"], created["id"]);
  EXPECT_EQ(writing["libraryId"], "mock-pack");
  EXPECT_EQ(writing["testNumber"], 2);
  EXPECT_EQ(writing["paper"], writingPaper(1800));
  EXPECT_EQ(writing["startedAt"], time_.wall);
  EXPECT_EQ(length(writing), kHour);
  EXPECT_EQ(value("readJournal", {{"name", "work.session"}}), writing);
  EXPECT_EQ(value("getRecord", {{"key", "work.session"}}), writing);
  EXPECT_EQ(advance(), "/writing");
  EXPECT_EQ(work(), writing);
  EXPECT_EQ(run()["stage"], "writing");
}

// Submitting early hands over at once; running out hands over at the end,
// however long the application stayed closed after it.
TEST_F(MockRun, TheNextSectionStartsWhereTheLastEndedByTime) {
  Json created = create();
  ASSERT_EQ(advance(), "/test");
  // Kept before the restart, because this planned end and not the time of reopening is what
  // Reading must start from.
  int64_t listeningEnds = exam()["session"]["endsAt"];
  // Listening's 1920 seconds pass and then five hours more, so the clock stands five hours after
  // the section's end.
  time_.pass(1920 * 1000 + 5 * kHour);
  restart();
  // The test screen finds the time over and submits it.
  submit("time");
  EXPECT_EQ(advance(), "/test");
  Json reading = exam()["session"];
  EXPECT_EQ(reading["startedAt"], listeningEnds);
  // This end is already four hours in the past when Reading opens. Time spent closed is not given
  // back, and the session is still opened for the test screen to submit.
  EXPECT_EQ(reading["endsAt"], listeningEnds + kHour);
  EXPECT_EQ(run()["stageStartedAt"], listeningEnds);
}

TEST_F(MockRun, ASectionSubmittedEarlyHandsOverWhenTheCoordinatorRuns) {
  create();
  ASSERT_EQ(advance(), "/test");
  time_.pass(10 * kMinute);
  submit("manual");
  // Closed before the coordinator ran: the last result carries it on.
  time_.pass(3 * kMinute);
  restart();
  // Thirteen minutes after creation: ten of Listening and three closed. Reading starts here and
  // not at the submission in minute 10, because an early hand-over counts from the advance.
  int64_t now = time_.wall;
  EXPECT_EQ(advance(), "/test");
  Json reading = exam()["session"];
  EXPECT_EQ(reading["test"]["type"], "reading");
  EXPECT_EQ(reading["startedAt"], now);
  EXPECT_EQ(run()["stageStartedAt"], now);
}

TEST_F(MockRun, ClosedDuringReadingAndReopenedAfterWritingsEndCompletesTheRun) {
  Json reading = throughListening();
  int64_t readingEnds = reading["endsAt"];
  time_.pass(20 * kMinute);
  restart();
  // The clock reaches minute 210. Reading ended at minute 70 and Writing, which follows straight
  // on, would have ended at minute 130, so both are over.
  time_.pass(3 * kHour);
  // The test screen opens first and submits Reading by time.
  EXPECT_EQ(advance(), "/test");
  // An overdue section that was not submitted is not skipped: the advance returns to the same
  // Reading session until it is submitted.
  EXPECT_EQ(exam()["session"]["id"], reading["id"]);
  submit("time");
  // This one call starts Writing at minute 70, finds it over at minute 130, finishes it and
  // completes the run, so the Writing screen is never shown.
  EXPECT_EQ(advance(), "/history");

  Json writing = work();
  EXPECT_EQ(writing["startedAt"], readingEnds);
  EXPECT_EQ(writing["endsAt"], readingEnds + kHour);
  EXPECT_EQ(writing["finished"], true);
  // Completion is stamped with the present, minute 210, although the section's time ran out at
  // minute 130.
  EXPECT_EQ(writing["completedAt"], time_.wall);
  Json done = run();
  EXPECT_EQ(done["stage"], "complete");
  EXPECT_EQ(done["completedAt"], writing["completedAt"]);
  // A completed run is also stored under its own id, where the next run, which takes over
  // "mock.run", does not replace it.
  EXPECT_EQ(value("getRecord", {{"key", "mock:" + done["id"].get<std::string>()}}), done);
  Json entries = history();
  ASSERT_EQ(entries.size(), 3u);
  // A multiset ignores the order of the history but would still show a section entered twice.
  std::multiset<std::string> sections;
  for (const Json& entry : entries) sections.insert(entry["section"]);
  EXPECT_EQ(sections, (std::multiset<std::string>{"listening", "reading", "writing"}));
  EXPECT_EQ(advance(), "/history");
  // Advancing a completed run again must not add its sections to the history a second time.
  EXPECT_EQ(history().size(), 3u);
}

TEST_F(MockRun, WritingSubmittedByTheCandidateCompletesTheRunAtItsCompletion) {
  throughListening();
  submit("manual");
  ASSERT_EQ(advance(), "/writing");
  time_.pass(20 * kMinute);
  Json finished = value("work.finish")["state"]["session"];
  // Separates the candidate's submission from the advance by a minute. The run must take its
  // completion time from the Writing session, not from the moment the coordinator ran.
  time_.pass(kMinute);
  EXPECT_EQ(advance(), "/history");
  EXPECT_EQ(run()["completedAt"], finished["completedAt"]);
  EXPECT_EQ(history().size(), 3u);
}

TEST_F(MockRun, ADamagedRunIsRefusedAndLeftAsStored) {
  Json damaged = create();
  // Three faults at once: an unknown stage, a time that is not a number and a missing section. The
  // message lists them in the order of the record's fields, not in the order they are made here.
  damaged["stage"] = "speaking";
  damaged["stageStartedAt"] = "soon";
  damaged["test"]["sections"].erase("writing");
  value("putRecord", {{"key", "mock.run"}, {"value", damaged}});
  Answer answer = call("advanceMockRun");
  EXPECT_EQ(answer.message, std::string(store::kStoredDataInvalid) + "test.sections.writing, stage, stageStartedAt");
  // The refusal must not repair, replace or delete the record.
  EXPECT_EQ(run(), damaged);
  EXPECT_EQ(exam()["phase"], "idle");
}

TEST_F(MockRun, AFailedWriteFailsTheAdvanceAndTheNextOneCarriesOn) {
  create();
  // Loading runs once per engine, and a failed load stands for its life.
  value("hydrateExamStore");
  value("hydrateWorkSession");
  faults_->failWrites = true;
  // The write fails while Listening is being opened. The exam must stay idle, or the screen would
  // show a session that a restart could not find.
  Answer failed = call("advanceMockRun");
  EXPECT_EQ(failed.kind, "SQLITE_IOERR");
  EXPECT_EQ(exam()["phase"], "idle");
  faults_->failWrites = false;
  EXPECT_EQ(advance(), "/test");
  // The retry opens Listening, so the failed attempt did not use up the stage.
  EXPECT_EQ(exam()["session"]["test"]["type"], "listening");
}

// Two screens may run the coordinator at once: the second call waits for the
// first one's advance and gets its answer; the one after runs afresh.
TEST_F(MockRun, ConcurrentAdvancesShareOneRun) {
  create();
  value("hydrateExamStore");
  value("hydrateWorkSession");
  // Called on the engine directly, since the test needs the two counters as well as the answers.
  library::MockRuns& mock = engine_->mock();
  // Hold the write queue: the advance waits to read the run.
  std::promise<void> release = holdWriteQueue();
  // The async policy forces a thread for each call. A deferred call would run only at get(), and
  // the wait below for two requests would never end.
  std::future<Result<std::string>> first = std::async(std::launch::async, [&] { return mock.advance(); });
  std::future<Result<std::string>> second = std::async(std::launch::async, [&] { return mock.advance(); });
  while (mock.advancesAsked() < 2) std::this_thread::yield();
  // Released only once both calls have asked. Any earlier, the first could finish before the
  // second arrived, and the second would rightly start an advance of its own.
  release.set_value();
  EXPECT_EQ(first.get().value(), "/test");
  EXPECT_EQ(second.get().value(), "/test");
  // Two answers came from one started advance, so the second call did not open another session.
  EXPECT_EQ(mock.advancesStarted(), 1u);
  std::string sessionId = exam()["session"]["id"];
  EXPECT_EQ(advance(), "/test");
  // Sharing ends with the advance that was shared: a later call starts its own, and still finds
  // the same session.
  EXPECT_EQ(mock.advancesStarted(), 2u);
  EXPECT_EQ(exam()["session"]["id"], sessionId);
}

}  // namespace
}  // namespace tavrin::testing
