// The history and the mistake notebook through the operations, on entries
// written by real submissions: the list, its checks, the hidden sections of a
// running mock, the notebook of the listed entries and the review of one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objective/band.hpp"
#include "tests/support/exam_fixture.hpp"
#include "tests/support/work_papers.hpp"

namespace tavrin::testing {
namespace {

// Joins count copies of "word" with single spaces and none at either end, so words(3) is "word
// word word" and words(0) is empty text.
std::string words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += i == 0 ? "word" : " word";
  return text;
}

// Callers may add fields to the returned object before a sitting; the full mock tests add
// mockRunId this way.
Json inBook(const std::string& libraryId, const std::string& book, int test) {
  return {{"mode", "practice"}, {"libraryId", libraryId}, {"book", book}, {"testNumber", test}};
}

// Each helper submits through the same operations as a candidate and returns the session id, which
// is also the entry's id under "history:". Each ends by moving the clock on a minute, so entries
// written one after another get different dates and the tests can rely on their order.
class History : public ExamFixture {
 protected:
  // Starts, answers and submits a section, then leaves the store idle a
  // minute later, as a candidate going back to the library does.
  std::string sitObjective(const Json& answers, const Json& options, const Json& paper = readingPaper(),
                           const Json& key = readingKey()) {
    // The id has to be kept here, because the session is reset before the helper returns.
    std::string id = start(options, paper, key)["id"];
    // The answers are an object keyed by question number as text, so each key must parse as a
    // whole number.
    for (const auto& [n, given] : answers.items()) value("exam.answer", {{"n", std::stoi(n)}, {"value", given}});
    value("exam.submit", {{"endedBy", "manual"}});
    value("exam.reset");
    time_.pass(60'000);
    return id;
  }
  // The clock moves by the given minutes before the work is finished, and those minutes are what
  // the review of the entry later reports.
  std::string sitWriting(const std::string& first, const std::string& second, const Json& options, int minutes) {
    std::string id =
        value("work.startWriting", {{"paper", writingPaper()}, {"options", options}})["state"]["session"]["id"];
    time_.pass(minutes * 60'000);
    value("work.update", {{"patch", {{"essays", {first, second}}}}});
    value("work.finish");
    time_.pass(60'000);
    return id;
  }
  // Nothing is recorded and no time passes between start and finish, so the entry is a Speaking
  // section without recordings.
  std::string sitSpeaking(const Json& options) {
    std::string id =
        value("work.startSpeaking", {{"paper", speakingPaper()}, {"options", options}})["state"]["session"]["id"];
    value("work.finish");
    time_.pass(60'000);
    return id;
  }

  Json rows() { return value("loadHistory")["entries"]; }
  // Keeps the order of the rows, so comparing the ids checks the sorting as well as which entries
  // are listed.
  static std::vector<std::string> idsOf(const Json& rows) {
    std::vector<std::string> ids;
    for (const Json& row : rows) ids.push_back(row["id"]);
    return ids;
  }
  // Returns every record under the history prefix, damaged ones included, for comparing the store
  // before and after a call.
  Json storedHistory() { return value("listRecords", {{"prefix", "history:"}}); }
};

// One entry of each section is written, oldest first: three right answers of six, essays of 149
// and 260 words, a Speaking section with no recordings, and a Listening paper started without
// options.
TEST_F(History, ListsEverySubmittedSectionNewestFirstWithItsResult) {
  std::string reading = sitObjective({{"1", "dance"}, {"2", "way"}, {"5", "TRUE"}}, inBook("t1", "Book A", 2));
  std::string writing = sitWriting(words(149), words(260), inBook("t1", "Book A", 2), 20);
  std::string speaking = sitSpeaking(inBook("t1", "Book A", 2));
  std::string imported = sitObjective({{"9", "monday"}}, Json::object(), listeningPaper(), listeningKey());

  Json list = rows();
  ASSERT_EQ(idsOf(list), (std::vector<std::string>{imported, speaking, writing, reading}));
  // The band text is worked out by the objective functions from 3 of 6, so this checks the wording
  // of the row and not the band table.
  std::string band = objective::formatBand(objective::bandForScore(3, 6, "reading"));
  // The date is copied from the row itself. The comparison therefore fixes the exact set of fields
  // and the other values, while the dates are only compared with each other below.
  EXPECT_EQ(list[3], Json({{"id", reading},
                           {"section", "reading"},
                           {"date", list[3]["date"]},
                           {"book", "Book A"},
                           {"test", 2},
                           {"libraryId", "t1"},
                           {"result", "3/6 · Estimated Band " + band},
                           {"fullMock", false}}));
  EXPECT_EQ(list[2]["result"], "149 / 260 words");
  EXPECT_EQ(list[1]["result"], "0 recordings");
  EXPECT_EQ(list[1]["section"], "speaking");
  // Without book or number: "Imported / Test 1", and a library id of its own.
  EXPECT_EQ(list[0]["book"], "Imported");
  EXPECT_EQ(list[0]["test"], 1);
  EXPECT_EQ(list[0]["libraryId"], "legacy");
  EXPECT_EQ(list[0]["section"], "listening");
  // The sittings are at least a minute apart, so the newer row must have a strictly greater date.
  EXPECT_GT(list[0]["date"].get<double>(), list[1]["date"].get<double>());
}

// An empty list of entries is a valid argument: both notebook operations answer with an empty list
// and not with an error.
TEST_F(History, AnEmptyHistoryHasNoRowsAndNoMistakes) {
  EXPECT_EQ(rows(), Json::array());
  EXPECT_EQ(value("aggregateMistakes", {{"entries", Json::array()}}), Json::array());
  EXPECT_EQ(value("questionTypeErrorRates", {{"entries", Json::array()}}), Json::array());
}

// Two runs share the same book and test and differ only in mockRunId, so hiding must go by the run
// and not by the paper.
TEST_F(History, HidesTheSectionsOfAFullMockUntilItIsComplete) {
  Json earlierRun = inBook("t1", "Book A", 1);
  earlierRun["mockRunId"] = "run-1";
  Json currentRun = inBook("t1", "Book A", 1);
  currentRun["mockRunId"] = "run-2";
  std::string earlier = sitObjective({{"1", "x"}}, earlierRun);
  std::string listening = sitObjective({{"9", "x"}}, currentRun, listeningPaper(), listeningKey());
  std::string reading = sitObjective({{"1", "x"}}, currentRun);

  // The mock.run record names run-2 at a stage other than complete. That hides the two entries of
  // run-2, while the entry of run-1 stays listed.
  value("putRecord", {{"key", "mock.run"}, {"value", {{"id", "run-2"}, {"stage", "writing"}}}});
  EXPECT_EQ(idsOf(rows()), (std::vector<std::string>{earlier}));
  // Every question of the earlier run's Reading was wrong; nothing of the
  // running one is counted.
  Json mistakes = value("aggregateMistakes", {{"entries", {earlier}}});
  // One wrong answer and five blanks give six mistakes, so a question left blank counts as one.
  EXPECT_EQ(mistakes.size(), 6u);
  for (const Json& item : mistakes) EXPECT_EQ(item["entryId"], earlier);

  std::string essays = sitWriting("a", "b", currentRun, 5);
  // Only the stage in the record changes. The entries were stored all along and now appear with
  // the rest, newest first.
  value("putRecord", {{"key", "mock.run"}, {"value", {{"id", "run-2"}, {"stage", "complete"}}}});
  EXPECT_EQ(idsOf(rows()), (std::vector<std::string>{essays, reading, listening, earlier}));
}

// Real entries are copied and damaged in one place each, so every case fails for the reason it
// names. Faults in the entry's shape give one message, faults in its report another, and schema
// faults the validator's own.
TEST_F(History, ALoadFailureNamesTheFirstFaultAndChangesNothing) {
  std::string reading = sitObjective({{"1", "dance"}}, inBook("t1", "Book A", 1));
  std::string writing = sitWriting("a", "b", inBook("t1", "Book A", 1), 5);
  Json objective = record("history:" + reading);
  Json work = record("history:" + writing);

  // Takes the entry by value, so the original stays whole for the next case. The field is erased
  // from its parent; for /date the parent pointer is empty and means the entry itself.
  auto without = [](Json entry, const Json::json_pointer& at) {
    entry[at.parent_pointer()].erase(at.back());
    return entry;
  };
  auto with = [](Json entry, const Json::json_pointer& at, const Json& replacement) {
    entry[at] = replacement;
    return entry;
  };
  // Asks the validator for the message, so the expected text follows the schema's wording. It also
  // expects the check to fail, which shows that the damaged entry really is invalid.
  auto schemaMessage = [&](const Json& entry, const char* kind) {
    Answer answer = call("validateStoredSession",
                         {{"value", entry[kind == std::string("objective") ? "session" : "work"]}, {"kind", kind}});
    // Without this, a value that passed the schema would give a message that proves nothing about
    // the load.
    EXPECT_FALSE(answer.ok());
    return answer.message;
  };
  const std::string invalid = "Stored history is invalid. Your data has been kept; restore a backup before continuing.";
  const std::string score = "Stored history score is invalid. Your original answers have been kept.";
  // Built once, because the same damaged entry is both stored and given to the validator for its
  // expected message.
  Json noTest = without(objective, "/session/test"_json_pointer);
  Json noEssays = without(work, "/work/essays"_json_pointer);
  struct Case {
    const char* name;
    Json bad;
    std::string message;
  } cases[] = {
      {"not an object", 5, invalid},
      {"no date", without(objective, "/date"_json_pointer), invalid},
      {"a date that is text", with(objective, "/date"_json_pointer, "yesterday"), invalid},
      {"a session that fails its schema", noTest, schemaMessage(noTest, "objective")},
      {"work that fails its schema", noEssays, schemaMessage(noEssays, "work")},
      {"no report", without(objective, "/report"_json_pointer), score},
      {"questions that are not a list", with(objective, "/report/questions"_json_pointer, Json::object()), score},
      {"a question row without its mark", without(objective, "/report/questions/0/correct"_json_pointer), score},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same key, so exactly one damaged record stands beside the two good
    // entries at a time.
    value("putRecord", {{"key", "history:zz-damaged"}, {"value", c.bad}});
    // Taken after the damaged record is stored, so the comparison below also shows that a failed
    // load neither removes nor repairs that record.
    Json before = storedHistory();
    Answer load = call("loadHistory");
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.message, c.message);
    // The notebook cannot be built from entries the list could not show.
    Answer mistakes = call("aggregateMistakes", {{"entries", {reading}}});
    // The requested Reading entry is itself intact; the damaged record beside it is enough to
    // refuse the notebook, with the same message as the list.
    EXPECT_EQ(mistakes.message, c.message);
    EXPECT_EQ(storedHistory(), before);
  }
}

// A load is kept until anything stored changes, through the engine or
// through another connection to the file.
TEST_F(History, ALoadIsReadAgainOnceAnythingStoredChanges) {
  std::string first = sitObjective({{"1", "dance"}}, inBook("t1", "Book A", 1));
  EXPECT_EQ(idsOf(rows()), (std::vector<std::string>{first}));
  // The second call, with nothing stored in between, must give the same list as the first.
  EXPECT_EQ(idsOf(rows()), (std::vector<std::string>{first}));
  std::string second = sitObjective({{"1", "dance"}}, inBook("t1", "Book A", 1));
  EXPECT_EQ(idsOf(rows()), (std::vector<std::string>{second, first}));

  // Changes the file without going through the engine and leaves an entry with nothing but an id.
  // A load still kept from before would list two entries here instead of failing.
  sql("UPDATE records SET value = '{\"id\": \"x\"}' WHERE key = 'history:" + first + "'");
  EXPECT_EQ(call("loadHistory").message,
            "Stored history is invalid. Your data has been kept; restore a backup before continuing.");
}

TEST_F(History, TheNotebookCountsTheListedEntries) {
  // The Listening question is also number 5, so the notebook must keep the sections apart even
  // when book, test and number are the same.
  Json listening = Json::parse(R"({"formatVersion": 1, "type": "listening", "title": "L", "durationSeconds": 600,
    "parts": [{"part": 1, "groups": [{"type": "gap", "questions": [{"n": 5}]}]}]})");
  Json listeningAnswers = Json::parse(R"({"formatVersion": 1, "answers": {"5": "Monday"}})");
  std::string first = sitObjective({{"5", "FALSE"}}, inBook("t1", "Book A", 1));
  std::string second = sitObjective({{"5", "TRUE"}}, inBook("t1", "Book A", 1));
  std::string heard = sitObjective({{"5", "Sunday"}}, inBook("t1", "Book A", 1), listening, listeningAnswers);
  std::vector<std::string> listed = idsOf(rows());

  Json mistakes = value("aggregateMistakes", {{"entries", listed}});
  // Gives null when no mistake matches, so a missing one fails the comparison instead of ending
  // the test.
  auto item = [&](const std::string& section, int n) {
    for (const Json& found : mistakes) {
      if (found["section"] == section && found["n"] == n) return found;
    }
    return Json();
  };
  // Question 5 was answered FALSE and then TRUE: two attempts, one wrong. The answer and the entry
  // id shown are those of the wrong attempt, although a newer entry has the same question right.
  EXPECT_EQ(item("reading", 5), Json({{"book", "Book A"},
                                      {"test", 1},
                                      {"type", "tf-ng"},
                                      {"typeName", "True / False / Not Given"},
                                      {"section", "reading"},
                                      {"n", 5},
                                      {"wrong", 1},
                                      {"attempts", 2},
                                      {"given", "FALSE"},
                                      {"expected", "TRUE"},
                                      {"blank", false},
                                      {"entryId", first}}));
  EXPECT_EQ(item("listening", 5)["given"], "Sunday");
  EXPECT_EQ(item("listening", 5)["entryId"], heard);
  // Questions 1 to 4 and 6 were left blank in both Reading attempts.
  EXPECT_EQ(item("reading", 1)["wrong"], 2);

  Json rates = value("questionTypeErrorRates", {{"entries", listed}});
  ASSERT_FALSE(rates.empty());
  // The type covers questions 5 and 6 in two attempts, four answers in all. Question 5 was wrong
  // once and question 6 blank twice, so 3 of 4 is 75 percent. All other questions were wrong or
  // blank every time, which leaves this type with the lowest rate, in last place.
  EXPECT_EQ(rates.back(), Json({{"type", "tf-ng"},
                                {"typeName", "True / False / Not Given"},
                                {"attempts", 4},
                                {"wrong", 3},
                                {"percent", 75}}));

  // An entry submitted after the list was read is read too; an id that names
  // no entry is refused.
  std::string later = sitObjective({{"5", "NOT GIVEN"}}, inBook("t1", "Book A", 1));
  // The new id goes to the front, where the list would have it, and the first mistake then names
  // this newest entry.
  listed.insert(listed.begin(), later);
  EXPECT_EQ(value("aggregateMistakes", {{"entries", listed}})[0]["entryId"], later);
  EXPECT_EQ(call("aggregateMistakes", {{"entries", {"nothing"}}}).message, "This history entry is no longer stored.");
  EXPECT_EQ(call("questionTypeErrorRates", {{"entries", "all"}}).message,
            "The argument entries must be a list of texts.");
  (void)second;
}

TEST_F(History, ReviewsOneEntryWithWhatItsScreenShows) {
  Json paper = readingPaper();
  // The group's type is given here as the full name, not a short code; the review must show it
  // unchanged as both type and typeName.
  paper["parts"][1]["groups"][0]["questionType"] = "True / False / Not Given";
  // Question 2 loses its prompt, which the review must answer as null while still keeping a row
  // for the question.
  paper["parts"][0]["groups"][0]["questions"][1].erase("prompt");
  std::string reading = sitObjective({{"1", "dance"}}, inBook("t1", "Book A", 1), paper);
  std::string writing = sitWriting(words(149), words(260), inBook("t1", "Book A", 1), 25);
  std::string speaking = sitSpeaking(inBook("t1", "Book A", 1));

  Json objective = value("historyEntry", {{"id", reading}});
  EXPECT_EQ(objective["entry"], record("history:" + reading));
  EXPECT_EQ(objective["review"]["formattedBand"], objective::formatBand(objective::bandForScore(1, 6, "reading")));
  EXPECT_EQ(objective["review"]["fullLength"], false);
  // One row per question number in paper order, with part and group counted from zero. The
  // question with two answers takes two numbers, so it has two rows with the same prompt.
  EXPECT_EQ(objective["review"]["questions"], Json::parse(R"json([
    {"part": 0, "group": 0, "type": "gap", "typeName": "Completion", "prompt": "Bees ___"},
    {"part": 0, "group": 0, "type": "gap", "typeName": "Completion", "prompt": null},
    {"part": 0, "group": 1, "type": "mcq-multi", "typeName": "Multiple choice (several answers)",
     "prompt": "Which TWO?"},
    {"part": 0, "group": 1, "type": "mcq-multi", "typeName": "Multiple choice (several answers)",
     "prompt": "Which TWO?"},
    {"part": 1, "group": 0, "type": "True / False / Not Given", "typeName": "True / False / Not Given",
     "prompt": "Ants farm."},
    {"part": 1, "group": 0, "type": "True / False / Not Given", "typeName": "True / False / Not Given",
     "prompt": "Ants sing."}])json"));

  // The fixed 150 and 250 words, whatever the paper's minimum.
  Json essays = value("historyEntry", {{"id", writing}});
  // The 149 words fall one short of 150 and the 260 pass 250, so the two tasks fall on different
  // sides of their limits.
  EXPECT_EQ(essays["review"], Json::parse(R"({"minutes": 25, "tasks": [
    {"words": 149, "minimumReached": false}, {"words": 260, "minimumReached": true}]})"));
  // Speaking has nothing to work out for its review, which is an empty object and not null.
  EXPECT_EQ(value("historyEntry", {{"id", speaking}})["review"], Json::object());
  EXPECT_EQ(call("historyEntry", {{"id", "nothing"}}).message, "This history entry is no longer stored.");
}

TEST_F(History, TheReviewCountsHighlightRangesInTheGrammarOfTheirNumber) {
  const struct {
    int ranges;
    const char* line;
  } cases[] = {
      {0, "0 highlight ranges saved with this exam."},
      {1, "1 highlight range saved with this exam."},
      {2, "2 highlight ranges saved with this exam."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ranges);
    // Started directly and not through sitObjective, because the ranges must be added while the
    // session is running and that helper submits at once.
    std::string id = start(inBook("t1", "Book A", 1))["id"];
    // The ranges run from 1 to 1 and from 3 to 3, so they neither overlap nor touch and count as
    // two.
    for (int i = 0; i < c.ranges; ++i) value("exam.addHighlightRange", {{"start", 2 * i + 1}, {"end", 2 * i + 1}});
    value("exam.submit", {{"endedBy", "manual"}});
    value("exam.reset");
    EXPECT_EQ(value("historyEntry", {{"id", id}})["review"]["highlights"], c.line);
  }
}

// One line per section with a band, oldest first; Writing and Speaking
// have no band of ours, and a running mock's sections stay hidden here too.
TEST_F(History, TheBandOverTimeHasOneSeriesPerSectionOldestFirst) {
  // Both sections are present even with no entries, each with an empty list of points.
  EXPECT_EQ(value("progressSeries"), Json::parse(R"({"sections": [
    {"section": "listening", "points": []}, {"section": "reading", "points": []}]})"));

  std::string first = sitObjective({{"1", "dance"}}, inBook("t1", "Book A", 1));
  std::string heard = sitObjective({{"9", "monday"}}, inBook("t1", "Book A", 1), listeningPaper(), listeningKey());
  sitWriting("a", "b", inBook("t1", "Book A", 1), 5);
  std::string second = sitObjective({{"1", "dance"}, {"2", "way"}, {"5", "TRUE"}}, inBook("t1", "Book A", 1));
  Json running = inBook("t1", "Book A", 1);
  running["mockRunId"] = "run-1";
  sitObjective({{"1", "dance"}}, running);
  // Stored after the submission, this makes run-1 the running mock and hides the Reading entry
  // just written, so two Reading points are expected below and not three.
  value("putRecord", {{"key", "mock.run"}, {"value", {{"id", "run-1"}, {"stage", "listening"}}}});

  Json series = value("progressSeries")["sections"];
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0]["section"], "listening");
  ASSERT_EQ(series[0]["points"].size(), 1u);
  EXPECT_EQ(series[0]["points"][0]["entryId"], heard);
  EXPECT_EQ(series[1]["section"], "reading");
  ASSERT_EQ(series[1]["points"].size(), 2u);
  const Json& older = series[1]["points"][0];
  const Json& newer = series[1]["points"][1];
  EXPECT_EQ(older["entryId"], first);
  EXPECT_EQ(newer["entryId"], second);
  EXPECT_LT(older["date"].get<double>(), newer["date"].get<double>());
  double band = objective::bandForScore(3, 6, "reading");
  // The three right answers of six give raw 3 and total 6. As in the list test, the date is taken
  // from the point itself and checked separately.
  EXPECT_EQ(newer, Json({{"entryId", second},
                         {"date", newer["date"]},
                         {"band", band},
                         {"formattedBand", objective::formatBand(band)},
                         {"raw", 3},
                         {"total", 6},
                         {"fullLength", false}}));
  // The dates and bands are the list's own.
  for (const Json& row : rows()) {
    if (row["id"] == second) EXPECT_EQ(row["date"], newer["date"]);
  }
}

TEST_F(History, AFullMockIsMarkedOnItsRowsAndAnsweredAsOneResultOnceComplete) {
  Json mock = inBook("t1", "Book A", 1);
  mock["mockRunId"] = "run-2";
  std::string practice = sitObjective({{"1", "x"}}, inBook("t1", "Book A", 1));
  std::string listening = sitObjective({{"9", "monday"}}, mock, listeningPaper(), listeningKey());
  std::string reading = sitObjective({{"1", "dance"}, {"2", "way"}}, mock);
  value("putRecord", {{"key", "mock.run"}, {"value", {{"id", "run-2"}, {"stage", "writing"}}}});
  // Two sections of the run are already stored, but the combined result stays null until the stage
  // is complete.
  EXPECT_EQ(value("loadHistory")["fullMock"], nullptr);

  std::string writing = sitWriting(words(149), words(260), mock, 20);
  value("putRecord", {{"key", "mock.run"}, {"value", {{"id", "run-2"}, {"stage", "complete"}}}});
  Json loaded = value("loadHistory");
  // Only the practice entry was started without a mockRunId, so it is the one row that must not be
  // marked.
  for (const Json& row : loaded["entries"]) EXPECT_EQ(row["fullMock"], row["id"] != practice) << row["id"];
  // Takes the text after the last space of the row's result, which is the band in "2/6 · Estimated
  // Band X". The combined result is thus held to the band the list shows; an unknown id gives
  // empty text.
  auto bandOf = [&](const std::string& id) {
    for (const Json& row : loaded["entries"]) {
      if (row["id"] == id)
        return row["result"].get<std::string>().substr(row["result"].get<std::string>().rfind(' ') + 1);
    }
    return std::string();
  };
  // Writing carries its two word counts where Listening and Reading carry a band.
  EXPECT_EQ(loaded["fullMock"], Json({{"runId", "run-2"},
                                      {"listening", {{"entryId", listening}, {"formattedBand", bandOf(listening)}}},
                                      {"reading", {{"entryId", reading}, {"formattedBand", bandOf(reading)}}},
                                      {"writing", {{"entryId", writing}, {"words", {149, 260}}}}}));

  // A run whose section left no entry answers that section as null.
  value("putRecord", {{"key", "mock.run"}, {"value", {{"id", "run-3"}, {"stage", "complete"}}}});
  // The entries of run-2 are still stored but must not stand in for those of run-3. The result is
  // still an object with the run's id, not null as a whole.
  EXPECT_EQ(value("loadHistory")["fullMock"],
            Json({{"runId", "run-3"}, {"listening", nullptr}, {"reading", nullptr}, {"writing", nullptr}}));
}

}  // namespace
}  // namespace tavrin::testing
