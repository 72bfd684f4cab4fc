// A full mock in a real engine process killed right after each of its
// commits in turn, from the run's creation to its completion: started again,
// the process carries on from what was stored, and the run completes with
// exactly one history entry for each section.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/support/killable_child.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

struct Outcome {
  std::string created;  // the run the process created, if it did
  long commits = -1;    // the commits it counted, once the run was complete
  int status = 0;
};

Outcome sit(const std::filesystem::path& folder, const std::string& name, long killAt = 0) {
  std::vector<std::string> arguments = {TAVRIN_MOCK_CHILD, (folder / name).string(),
                                        (folder / (name + ".clock")).string()};
  if (killAt > 0) arguments.push_back(std::to_string(killAt));
  KillableChild child(arguments);
  Outcome outcome;
  for (std::string line; child.nextLine(line);) {
    if (line.starts_with("created ")) outcome.created = line.substr(8);
    if (line.starts_with("complete ")) outcome.commits = std::stol(line.substr(9));
  }
  outcome.status = child.wait();
  return outcome;
}

// What the folder holds once the run is complete: the run, its copy, one
// history entry per section, each of this run, and no running session.
void expectCompleteRun(const std::filesystem::path& data, const std::string& created) {
  Engine engine(data);
  api::Dispatcher dispatcher(engine);
  auto value = [&](const std::string& operation, const Json& arguments) {
    Answer answer = toAnswer(dispatcher.handle(api::Request{operation, arguments.dump(), {}}));
    EXPECT_TRUE(answer.ok()) << operation << ": " << answer.error();
    return answer.value;
  };
  Json run = value("getRecord", {{"key", "mock.run"}});
  ASSERT_TRUE(run.is_object());
  std::string id = run["id"];
  if (!created.empty()) EXPECT_EQ(id, created);
  EXPECT_EQ(run["stage"], "complete");
  EXPECT_TRUE(run.contains("completedAt"));
  EXPECT_EQ(value("listRecords", {{"prefix", "mock:"}}), Json::array({run}));

  Json entries = value("listRecords", {{"prefix", "history:"}});
  std::multiset<std::string> sections;
  std::map<std::string, Json> sessions;
  for (const Json& entry : entries) {
    std::string section = entry["section"];
    sections.insert(section);
    const Json& session = section == "writing" ? entry["work"] : entry["session"];
    sessions[section] = session;
    EXPECT_EQ(session["mockRunId"], id) << section;
    // What the candidate gave in each section is in its entry.
    if (section == "listening") EXPECT_EQ(session["responses"]["1"], "word1");
    if (section == "reading") EXPECT_EQ(session["responses"]["2"], "word2");
    if (section == "writing") EXPECT_EQ(session["essays"][1], "Both views have merit.");
  }
  EXPECT_EQ(sections, (std::multiset<std::string>{"listening", "reading", "writing"}));
  // Each section kept the run's timeline, whichever write the crash fell
  // between: Reading ran out, so Writing's hour began at its end.
  auto length = [&](const std::string& section) {
    return sessions[section]["endsAt"].get<int64_t>() - sessions[section]["startedAt"].get<int64_t>();
  };
  EXPECT_EQ(length("listening"), 1920 * 1000);
  EXPECT_EQ(sessions["listening"]["startedAt"], run["startedAt"]);
  EXPECT_EQ(length("reading"), 3600 * 1000);
  EXPECT_EQ(length("writing"), 3600 * 1000);
  EXPECT_EQ(sessions["writing"]["startedAt"], sessions["reading"]["endsAt"]);
  EXPECT_EQ(value("getRecord", {{"key", "borvan.session"}}), nullptr);
  EXPECT_EQ(value("readJournal", {{"name", "borvan.session"}}), nullptr);
  EXPECT_EQ(value("readJournal", {{"name", "work.session"}}), nullptr);
  EXPECT_EQ(value("getRecord", {{"key", "work.session"}})["finished"], true);
}

TEST(MockCrash, AKillAfterAnyCommitOfAMockIsCarriedOnByTheNextStart) {
  TempFolder folder;
  // Uninterrupted, the run counts its commits: every one is a place to crash.
  Outcome whole = sit(folder.path(), "whole");
  ASSERT_TRUE(WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == 0);
  ASSERT_GT(whole.commits, 0);
  expectCompleteRun(folder.path() / "whole", whole.created);
  std::printf("%ld commits, each a crash point\n", whole.commits);

  for (long at = 1; at <= whole.commits; ++at) {
    SCOPED_TRACE("killed after commit " + std::to_string(at));
    std::string name = std::to_string(at);
    Outcome killed = sit(folder.path(), name, at);
    ASSERT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL) << "it ended on its own";
    Outcome resumed = sit(folder.path(), name);
    ASSERT_TRUE(WIFEXITED(resumed.status) && WEXITSTATUS(resumed.status) == 0);
    ASSERT_GE(resumed.commits, 0);
    // A run stored before the kill is carried on, never created again.
    if (!killed.created.empty()) EXPECT_EQ(resumed.created, "");
    expectCompleteRun(folder.path() / name, resumed.created.empty() ? killed.created : resumed.created);
  }
}

}  // namespace
}  // namespace tavrin::testing
