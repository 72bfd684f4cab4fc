// What the library screen reads and how it starts a practice section,
// through the operations on a real engine and data folder.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/library/library_overview.hpp"
#include "tests/support/mock_package.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

using library::ExamProgress;
using library::examProgress;

// Checks the function on hand-made states, without an engine. Each state holds only the fields the
// function needs for its decision.
TEST(ExamProgress, SaysWhereTheExamUnderWayIsAndWhichBookItBelongsTo) {
  Json idle = {{"phase", "idle"}, {"session", nullptr}};
  Json reading = {{"phase", "running"}, {"session", {{"id", "s"}, {"book", "Quellmoor Borvan 17"}}}};
  Json readingNoBook = {{"phase", "running"}, {"session", {{"id", "s"}}}};
  Json submitted = {{"phase", "finished"}, {"session", {{"id", "s"}, {"book", "Quellmoor Borvan 17"}}}};
  Json noWork = {{"session", nullptr}};
  Json writing = {{"session", {{"kind", "writing"}, {"finished", false}, {"book", "Book W"}}}};
  Json speaking = {{"session", {{"kind", "speaking"}, {"finished", false}, {"book", "Book S"}}}};
  Json essaysDone = {{"session", {{"kind", "writing"}, {"finished", true}, {"book", "Book W"}}}};
  auto run = [](const char* stage) { return Json{{"stage", stage}, {"test", {{"book", "Book M"}}}}; };
  // The screen to resume and the book are chosen separately. A mock under way wins the screen, yet
  // its open Writing session still supplies "Book W" rather than the mock's "Book M". In the last
  // case the exam gives "/test" but has no book, so the book comes from the Writing session.
  struct Case {
    const char* name;
    Json exam, work, mock;
    bool inProgress;
    std::string resume;
    std::optional<std::string> book;
  } cases[] = {
      {"nothing at all", idle, noWork, nullptr, false, "", std::nullopt},
      {"a running Reading test", reading, noWork, nullptr, true, "/test", "Quellmoor Borvan 17"},
      {"a submitted test", submitted, essaysDone, nullptr, false, "", std::nullopt},
      {"an open Writing session", idle, writing, nullptr, true, "/writing", "Book W"},
      {"an open Speaking session", idle, speaking, nullptr, true, "/speaking", "Book S"},
      {"a mock in Writing beside its session", idle, writing, run("writing"), true, "/mock", "Book W"},
      {"a mock in Listening", readingNoBook, noWork, run("listening"), true, "/mock", "Book M"},
      {"a completed mock", idle, noWork, run("complete"), false, "", std::nullopt},
      {"a test without a book, essays with one", readingNoBook, writing, nullptr, true, "/test", "Book W"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExamProgress progress = examProgress(c.exam, c.work, c.mock);
    EXPECT_EQ(progress.inProgress, c.inProgress);
    EXPECT_EQ(progress.resume, c.resume);
    EXPECT_EQ(progress.book, c.book);
  }
}

// Takes the package by value, so the caller's copy keeps its own book and test number.
Json inBook(Json package, const std::string& book, int number) {
  package["book"] = book;
  package["test"] = number;
  return package;
}

// A Listening paper with parts 1, 2 and 4 only, a recording each.
Json listeningWithoutPartThree() {
  Json paper = mockPaper("listening", {10, 10, 10, 10}, 1920);
  // Index 2 is part 3. The remaining parts keep their numbers, so part 4 now sits at index 2, and
  // a lookup by position would find the wrong part.
  paper["parts"].erase(2);
  paper["audio"].erase(2);
  std::set<int> third;
  // Two parts of ten questions come before part 3, so it holds questions 21 to 30. Their answers
  // are left out of the key to match the shortened paper.
  for (int n = 21; n <= 30; ++n) third.insert(n);
  return package("gapped", {{"listening", {{"paper", paper}, {"key", gapKey(40, third)}}}});
}

class LibraryScreen : public StoreFixture {
 protected:
  void save(const Json& package) { value("saveToLibrary", {{"value", package}}); }
  // Part 0 asks for the whole section; other values name a part by its number.
  Json practice(const std::string& id, const std::string& section, int part = 0) {
    return value("practiceSection", {{"id", id}, {"section", section}, {"part", part}});
  }
  // Checks the failure here, so each caller only has to compare the message.
  std::string refusal(const std::string& id, const std::string& section, int part = 0) {
    Answer answer = call("practiceSection", {{"id", id}, {"section", section}, {"part", part}});
    EXPECT_FALSE(answer.ok());
    return answer.message;
  }
};

TEST_F(LibraryScreen, AnEmptyLibraryHasNoGroupsAndNoExam) {
  // With nothing to resume the operation answers null, where ExamProgress itself holds an empty
  // string.
  EXPECT_EQ(value("libraryOverview"),
            Json::parse(R"({"count":0,"groups":[],"progress":{"inProgress":false,"resume":null,"expand":null}})"));
}

TEST_F(LibraryScreen, ARunningReadingTestPointsBackToItAndOpensOnlyItsBook) {
  // Saved as 17, 9 and then a book outside the series. The groups must come out by number, where
  // plain text order would put "book-17" before "book-9", with the "other" group last.
  save(inBook(readingPackage("r17"), "Quellmoor Borvan 17", 1));
  save(inBook(readingPackage("r9"), "Quellmoor Borvan 9", 1));
  save(inBook(speakingPackage("other"), "My own tests", 3));
  Json started = practice("r17", "reading");
  // The answer of practiceSection is passed on unchanged as the arguments of exam.start, so the
  // two operations have to agree on its shape.
  value("exam.start", started);

  Json overview = value("libraryOverview");
  EXPECT_EQ(overview["count"], 3);
  std::vector<std::string> keys;
  for (const Json& group : overview["groups"]) keys.push_back(group["key"]);
  EXPECT_EQ(keys, (std::vector<std::string>{"book-9", "book-17", "other"}));
  EXPECT_EQ(overview["groups"][1]["tests"][0],
            Json::parse(R"({"id":"r17","book":"Quellmoor Borvan 17","test":1,"module":"Academic","title":"Test 2",
                            "sections":["reading"]})"));
  // The value of "expand" is a group key, so it has to match one of the keys listed above.
  EXPECT_EQ(overview["progress"], Json::parse(R"({"inProgress":true,"resume":"/test","expand":"book-17"})"));
  // The library id travels from the practice options into the running session.
  EXPECT_EQ(value("exam.state")["state"]["session"]["libraryId"], "r17");
}

TEST_F(LibraryScreen, StartsASectionWithTheTestsOptionsAndOnlyTheChosenPart) {
  save(mockPackage("full"));
  EXPECT_EQ(value("libraryOverview")["groups"][0]["tests"][0]["sections"],
            Json::parse(R"(["listening","reading","writing"])"));
  Json reading = practice("full", "reading", 2);
  const Json& paper = reading["paper"];
  ASSERT_EQ(paper["parts"].size(), 1u);
  EXPECT_EQ(paper["parts"][0]["part"], 2);
  EXPECT_EQ(paper["durationSeconds"], 1200);  // the whole section's time, though one passage is left
  // Choosing a part trims the paper but not the key, which still answers all 40 questions.
  EXPECT_EQ(reading["key"], gapKey(40));
  EXPECT_EQ(reading["options"], Json::parse(R"({"libraryId":"full","book":"Quellmoor Borvan 7","testNumber":2,
                                               "mode":"practice","untimed":false})"));

  Json listening = practice("full", "listening", 3);
  // The recordings are narrowed along with the parts, so part 3 does not play the audio of part 1.
  ASSERT_EQ(listening["paper"]["audio"].size(), 1u);
  EXPECT_EQ(listening["paper"]["audio"][0]["url"], "/demo/part3.m4a");

  Json whole = practice("full", "listening");
  EXPECT_EQ(whole["paper"]["parts"].size(), 4u);
  EXPECT_EQ(whole["paper"]["audio"].size(), 4u);

  // Called directly because the helper has no argument for untimed practice. The paper stays as
  // stored and only the option changes; Writing has no answer key to send along.
  Json untimed = value("practiceSection", {{"id", "full"}, {"section", "writing"}, {"part", 0}, {"untimed", true}});
  EXPECT_EQ(untimed["paper"], writingPaper(1800));
  EXPECT_FALSE(untimed.contains("key"));
  EXPECT_EQ(untimed["options"]["untimed"], true);
}

TEST_F(LibraryScreen, RefusesWhatCannotBeStartedWithTheScreensMessages) {
  save(listeningWithoutPartThree());
  save(speakingPackage("talk"));
  // Listening in "talk" is reported as a missing section although a part was asked for, so the
  // section is checked before the part. Writing and Speaking have messages of their own.
  struct Case {
    const char* id;
    const char* section;
    int part;
    const char* message;
  } cases[] = {
      {"gapped", "listening", 3, "This part does not exist. Choose all parts."},
      {"gapped", "reading", 0, "Section unavailable."},
      {"talk", "listening", 1, "Section unavailable."},
      {"gapped", "writing", 0, "Writing is missing."},
      {"gapped", "speaking", 0, "Speaking is missing."},
      {"gone", "reading", 0, "This test is no longer in the library."},
      {"gapped", "history", 0, "The argument section must be listening, reading, writing or speaking."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.section);
    EXPECT_EQ(refusal(c.id, c.section, c.part), c.message);
  }
  // Part 4 is third in this paper's list and is still found, since parts are matched by number.
  EXPECT_EQ(practice("gapped", "listening", 4)["paper"]["parts"][0]["part"], 4);
  EXPECT_EQ(value("libraryTest", {{"id", "talk"}}), speakingPackage("talk"));
  EXPECT_EQ(call("libraryTest", {{"id", "gone"}}).message, "This test is no longer in the library.");
  // Only the refusal matters for part 5, which lies beyond the four Listening parts; the wording
  // is left open.
  EXPECT_FALSE(call("practiceSection", {{"id", "gapped"}, {"section", "listening"}, {"part", 5}}).ok());
}

}  // namespace
}  // namespace tavrin::testing
