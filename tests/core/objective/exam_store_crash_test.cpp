// A Reading session answered in a real child process that is killed without
// warning: after a restart, every answer whose operation had returned is
// there, even when its queued database write had not landed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "tests/support/killable_child.hpp"
#include "tests/support/store_fixture.hpp"
#include "tests/support/test_seed.hpp"

namespace tavrin::testing {
namespace {

// The answer number a stored text names ("answer-17" is 17), or -1.
long answerNumber(const Json& value) {
  if (!value.is_string()) return -1;
  const std::string& text = value.get_ref<const std::string&>();
  return text.starts_with("answer-") ? std::stol(text.substr(7)) : -1;
}

TEST(ExamStoreCrash, EveryAcknowledgedAnswerSurvivesAKill) {
  std::mt19937 random = seededRandom();
  constexpr int kRuns = 6;
  int journalAhead = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    TempFolder folder;
    KillableChild answerer({TAVRIN_EXAM_ANSWERER, folder.path().string()});
    // Kill after a random number of acknowledged answers, plus a random part
    // of the next one.
    long killAfter = std::uniform_int_distribution<long>(1, 300)(random);
    long lastReported = -1;
    while (lastReported + 1 < killAfter) {
      long i = answerer.nextNumber();
      ASSERT_EQ(i, lastReported + 1) << "the answerer stopped on its own";
      lastReported = i;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    answerer.kill();
    // Answers acknowledged before the kill landed may still be in the pipe.
    for (long i; (i = answerer.nextNumber()) >= 0;) lastReported = i;
    int status = answerer.wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    Engine engine(folder.path());
    api::Dispatcher dispatcher(engine);
    // How often the kill caught the database copy behind the journal: the
    // case the journal exists for. Told, not required: the kill is random.
    if (engine.store().getRecord("borvan.session").value() != engine.journal().read("borvan.session").value())
      ++journalAhead;
    Answer loaded = toAnswer(dispatcher.handle(api::Request{"hydrateExamStore", "{}", {}}));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_EQ(loaded.value["state"]["phase"], "running");
    const Json& responses = loaded.value["state"]["session"]["responses"];
    for (long n = 1; n <= 6; ++n) {
      // The last acknowledged answer to n, or the one after it whose call was
      // cut off between storing and reporting.
      long acknowledged = -1;
      for (long i = lastReported; i >= 0; --i)
        if (1 + i % 6 == n) {
          acknowledged = i;
          break;
        }
      long restored = answerNumber(responses.value(std::to_string(n), Json()));
      bool cutOff = restored == lastReported + 1 && 1 + restored % 6 == n;
      EXPECT_TRUE(restored == acknowledged || cutOff)
          << "question " << n << ": restored " << restored << ", acknowledged " << acknowledged;
    }
  }
  std::printf("runs with the database copy behind the journal: %d of %d\n", journalAhead, kRuns);
}

}  // namespace
}  // namespace tavrin::testing
