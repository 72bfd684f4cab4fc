/*
 * Publishes JSON states on one thread and waits for them on another, with a snapshot's version
 * marking what the waiter has already seen.
 */
#include "core/common/published_state.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace tavrin {
namespace {

using namespace std::chrono_literals;

TEST(PublishedState, WaiterGetsTheLatestPublication) {
  PublishedState published;
  published.publish(Json{{"phase", "idle"}});
  auto seen = published.current();
  std::thread writer([&] {
    published.publish(Json{{"phase", "running"}});
    published.publish(Json{{"phase", "submitted"}});
  });
  auto next = published.waitNewer(seen.version, 10s);
  writer.join();
  EXPECT_GT(next.version, seen.version);
  // The first wait may wake after either publication; once the writer is joined, asking again from
  // the old version must find the last one.
  EXPECT_EQ(*published.waitNewer(seen.version, 10s).state, Json({{"phase", "submitted"}}));
}

TEST(PublishedState, ReleasedWaitersAnswerAtOnceWithTheUnchangedState) {
  PublishedState published;
  published.publish(Json(1));
  std::thread releaser([&] { published.releaseWaiters(); });
  auto snapshot = published.waitNewer(published.current().version, 1h);
  releaser.join();
  EXPECT_EQ(*snapshot.state, Json(1));
  // A release lasts: a later wait on the same version also returns at once instead of taking its
  // hour.
  EXPECT_EQ(published.waitNewer(snapshot.version, 1h).version, snapshot.version);
}

}  // namespace
}  // namespace tavrin
