/*
 * Pins how a stored writing or speaking session is judged. Table rows start from a session that
 * passes, most of them change one or two values, and each names the paths that must be reported.
 * The paths come back as one string, separated by a comma and a space, in the checker's own order.
 * A second test sends two faults through validateWorkSession, where the same list ends a fixed
 * message.
 */
#include "core/productive/work_session_check.hpp"

#include <gtest/gtest.h>

namespace tavrin::productive {
namespace {

// The two tasks and two essays belong together: a third essay is reported at essays, and
// activeTask 2, one past the last task, is reported as well.
Json writing() {
  return {{"id", "w"},        {"kind", "writing"}, {"mode", "practice"},
          {"paper", {{"title", "T"}, {"durationSeconds", 3600}, {"tasks", {{{"prompt", "a"}}, {{"prompt", "b"}}}}}},
          {"startedAt", 1},   {"lastSeen", 1},     {"endsAt", 2},
          {"finished", false}, {"untimed", false}, {"essays", {"", ""}}, {"activeTask", 0}};
}

// Carries one recording, so that rows can reach into recordings.0, and a questionIndex of 0, which
// the rows replace with a negative and a fractional number.
Json speaking() {
  return {{"id", "s"},         {"kind", "speaking"}, {"mode", "mock"},
          {"paper", {{"title", "T"}, {"part1", {"q"}}, {"cueCard", "c"}, {"part3", {"q"}}}},
          {"startedAt", 1},    {"lastSeen", 1},      {"endsAt", 2},
          {"finished", true},  {"untimed", false},   {"stage", "done"},
          {"questionIndex", 0}, {"notes", ""},
          {"recordings", {{{"id", "r"}, {"question", "q"}, {"part", 1}, {"asset", "recording:r"},
                           {"startedAt", 5}, {"duration", 1.5}, {"interrupted", true}}}}};
}

TEST(WorkSessionCheck, ListsEveryFailingPathInRuleOrder) {
  struct Case {
    Json session;
    const char* paths;
  };
  // Takes the session by value, so a row changes its own copy and calls can be nested to break two
  // values. Assigning through a pointer creates a member that is not there yet, which is how
  // /extra gets in; that row expects no fault, so unknown members are tolerated.
  auto with = [](Json session, const Json::json_pointer& at, Json value) {
    session[at] = std::move(value);
    return session;
  };
  auto without = [](Json session, const char* key) {
    session.erase(key);
    return session;
  };
  // An empty string means that the session passes. In the row with two broken recording values,
  // duration is changed before id, yet recordings.0.id must come first: the order follows the
  // rules, not the changes.
  const Case cases[] = {
      {writing(), ""},
      {speaking(), ""},
      {with(writing(), "/extra"_json_pointer, "kept"), ""},
      {with(writing(), "/essays/1"_json_pointer, 5), "essays.1"},
      {with(writing(), "/essays"_json_pointer, {"a", "b", "c"}), "essays"},
      {with(writing(), "/activeTask"_json_pointer, 2), "activeTask"},
      {with(with(writing(), "/mode"_json_pointer, "exam"), "/untimed"_json_pointer, "no"), "mode, untimed"},
      {without(writing(), "lastSeen"), "lastSeen"},
      {with(writing(), "/kind"_json_pointer, "reading"), "kind"},
      {with(writing(), "/paper/tasks/1/prompt"_json_pointer, ""), "paper.tasks.1.prompt"},
      {with(writing(), "/paper/durationSeconds"_json_pointer, 5), "paper.durationSeconds"},
      {with(speaking(), "/paper/part3"_json_pointer, Json::array()), "paper.part3"},
      {with(speaking(), "/paper/part1/0"_json_pointer, ""), "paper.part1.0"},
      {with(speaking(), "/stage"_json_pointer, "part4"), "stage"},
      {with(speaking(), "/questionIndex"_json_pointer, -1), "questionIndex"},
      {with(speaking(), "/questionIndex"_json_pointer, 1.5), "questionIndex"},
      {with(with(speaking(), "/recordings/0/duration"_json_pointer, "1"), "/recordings/0/id"_json_pointer, 3),
       "recordings.0.id, recordings.0.duration"},
      {Json::array(), "(root)"},
  };
  for (const Case& c : cases) EXPECT_EQ(workSessionFaults(c.session).joined(), c.paths) << c.session.dump();
}

TEST(WorkSessionCheck, FailsWithTheStoredDataMessage) {
  Json session = writing();
  // The essay is broken before the mode, but the message below must name mode first.
  session["essays"][1] = nullptr;
  session["mode"] = "exam";
  Result<Unit> checked = validateWorkSession(session);
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(checked.failure().message,
            "Stored exam data is invalid. Your local data has been kept. Close this window and restore a backup or "
            "contact support before starting another exam. mode, essays.1");
  EXPECT_TRUE(validateWorkSession(writing()).ok());
}

}  // namespace
}  // namespace tavrin::productive
