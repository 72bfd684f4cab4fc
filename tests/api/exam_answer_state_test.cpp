// What every exam.* change answers: the store's state as it was published,
// so the page, which shows each answer in place of the state it knew, ends
// with exactly the engine's state, and with what the live link carries.
#include <gtest/gtest.h>

#include "core/objective/report_display.hpp"
#include "tests/support/exam_fixture.hpp"

namespace tavrin::testing {
namespace {

using ExamAnswerState = ExamFixture;

TEST_F(ExamAnswerState, EachChangeAnswersTheStateTheEnginePublished) {
  struct Case {
    const char* operation;
    Json arguments;
    bool changes;
  };
  start(Json{{"mode", "practice"}});
  const Case cases[] = {
      {"exam.answer", {{"n", 1}, {"value", "north"}}, true},
      {"exam.answer", {{"n", 1}, {"value", "north"}}, false},
      {"exam.answer", {{"n", 3}, {"value", Json::array({"B", "D"})}}, true},
      {"exam.answer", {{"n", 1}, {"value", nullptr}}, true},
      {"exam.toggleFlag", {{"n", 4}}, true},
      {"exam.setCurrentQuestion", {{"n", 5}}, true},
      {"exam.setCurrentQuestion", {{"n", 5}}, false},
      {"exam.setActivePart", {{"part", 2}}, true},
      {"exam.addHighlightRange", {{"start", 9}, {"end", 3}}, true},
      {"exam.dropHighlightAt", {{"word", 500}}, false},
      {"exam.dropHighlightAt", {{"word", 4}}, true},
      {"exam.addNoteRange", {{"start", 1}, {"end", 2}}, true},
      {"exam.editNote", {{"id", "note-none"}, {"text", "unknown"}}, false},
      {"exam.togglePause", Json::object(), true},
      {"exam.togglePause", Json::object(), true},
      {"exam.audioProgress", {{"index", 0}, {"offset", 2.5}}, true},
      {"exam.setVolume", {{"volume", 0.4}}, true},
      {"exam.setContrast", {{"contrast", "wb"}}, true},
      {"exam.setSplitRatio", {{"splitRatio", 0.6}}, true},
      {"exam.checkpoint", Json::object(), true},
      {"exam.submit", {{"endedBy", "manual"}}, true},
      {"exam.reset", Json::object(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + c.arguments.dump());
    Json known = value("exam.state");
    Json answer = value(c.operation, c.arguments);
    PublishedState::Snapshot published = engine_->exam().state();
    EXPECT_EQ(answer["version"], published.version);
    // The page replaces the state it knew by the answer's.
    EXPECT_EQ(answer["state"], *published.state);
    EXPECT_EQ(value("exam.state"), (Json{{"version", answer["version"]}, {"state", answer["state"]}}));
    // The report's display as the rules make it, with the review's rows and
    // the target beside it.
    Json display = answer["state"]["reportDisplay"];
    Json rules = objective::reportDisplay(answer["state"]["report"]);
    if (rules.is_object()) {
      for (const auto& [field, shown] : rules.items()) EXPECT_EQ(display[field], shown) << field;
      EXPECT_TRUE(display["questions"].is_array());
    } else {
      EXPECT_EQ(display, rules);
    }
    if (c.changes)
      EXPECT_GT(answer["version"], known["version"]);
    else
      EXPECT_EQ(answer, known);
  }
}

TEST_F(ExamAnswerState, ANewNoteAnswersItsIdBesideThePublishedState) {
  start();
  Json answer = value("exam.addNoteRange", {{"start", 4}, {"end", 2}});
  ASSERT_TRUE(answer["id"].is_string());
  EXPECT_EQ(answer["state"]["session"]["notes"][0]["id"], answer["id"]);
  answer.erase("id");
  EXPECT_EQ(answer, value("exam.state"));
}

}  // namespace
}  // namespace tavrin::testing
