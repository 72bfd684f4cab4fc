// Limits every front gets from the dispatcher: body sizes per operation.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "api/dispatcher.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

class DispatcherLimits : public StoreFixture {};

// The table also asks about a name that no operation has: it gets the JSON limit, so an unknown
// operation still has a bound.
TEST_F(DispatcherLimits, EachOperationTakesABodyUpToTheLimitOfItsKind) {
  struct Case {
    const char* operation;
    std::size_t limit;
  } cases[] = {
      {"putRecord", api::kJsonBodyLimit},       {"exam.answer", api::kJsonBodyLimit},
      {"saveToLibrary", api::kJsonBodyLimit},   {"putAsset", api::kMediaBodyLimit},
      {"stageAsset", api::kMediaBodyLimit},     {"appendRecordingChunk", api::kMediaBodyLimit},
      {"noSuchOperation", api::kJsonBodyLimit},
  };
  for (const Case& c : cases) EXPECT_EQ(dispatcher_->bodyLimit(c.operation), c.limit) << c.operation;

  // A document at the limit is read; one byte more is refused unread.
  std::string record = R"({"key":"big","value":")";
  // The opening text is 22 bytes and the closing quote and brace take 2, so the filler is the
  // limit less 24 and the whole document lands exactly on the limit.
  record += std::string(api::kJsonBodyLimit - record.size() - 2, 'w') + "\"}";
  ASSERT_EQ(record.size(), api::kJsonBodyLimit);
  Answer stored = toAnswer(dispatcher_->handle(api::Request{"putRecord", record, {}}));
  EXPECT_TRUE(stored.ok()) << stored.error();
  // A trailing space leaves the JSON valid, so only the size can cause this refusal.
  Answer refused = toAnswer(dispatcher_->handle(api::Request{"putRecord", record + " ", {}}));
  EXPECT_EQ(refused.status, 413);
  EXPECT_EQ(refused.error(), "Error: The request body of putRecord is larger than 8 MB.");
}

TEST_F(DispatcherLimits, StoredBodiesAreMovedNotCopied) {
  // The request is a named variable so that its body can be looked at after the call.
  api::Request request{"putAsset", std::string(1024, 'm'), {{"type", "audio/mpeg"}, {"id", "m"}}};
  ASSERT_TRUE(toAnswer(dispatcher_->handle(request)).ok());
  EXPECT_TRUE(request.body.empty());
  // An empty body alone could mean lost bytes; reading the asset back shows they reached the
  // store.
  EXPECT_EQ(call("getAssetBlob", {{"ref", "asset:m"}}).body, std::string(1024, 'm'));
}

}  // namespace
}  // namespace tavrin::testing
