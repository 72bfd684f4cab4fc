/*
 * Checks that a store transaction keeps all of its changes or none. One shared body writes two
 * media and a record that refers to the first; it is run to success, followed by a refusal, and
 * run while writes are made to fail. The tables are then counted with SQL before the same body
 * must succeed.
 */
#include <gtest/gtest.h>

#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

using StoreTransactions = StoreFixture;

// TAVRIN_TRY hands the first failure straight back to the transaction, so no later change is
// tried. Media are put under a bare id, here a, while records refer to them as asset:a. The second
// one is 2 << 20, or 2,097,152 bytes long.
Result<Unit> writeTwoMediaAndARecord(store::StoreTransaction& changes) {
  TAVRIN_TRY(changes.putAsset("a", store::MediaBlob{"first", "audio/mp4"}));
  TAVRIN_TRY(changes.putAsset("b", store::MediaBlob{std::string(2 << 20, 'b'), "image/png"}));
  return changes.putRecord("library:x", Json{{"audio", "asset:a"}});
}

TEST_F(StoreTransactions, MediaAndRecordsLandTogether) {
  store::LocalStore& store = engine_->store();
  ASSERT_TRUE(store.transaction(writeTwoMediaAndARecord).ok());
  EXPECT_EQ(store.getAssetBlob("asset:b").value().type, "image/png");
  EXPECT_EQ(store.getRecord("library:x").value(), Json({{"audio", "asset:a"}}));

  // Reads inside see the transaction's own changes.
  Result<Unit> changed = store.transaction([](store::StoreTransaction& changes) -> Result<Unit> {
    // The record was committed by the transaction above, so its absence on the next line can only
    // come from this delete, which is not committed yet.
    TAVRIN_TRY(changes.deleteRecord("library:x"));
    if (TAVRIN_TRY(changes.hasRecord("library:x"))) return Failure::error("deleted record still there");
    TAVRIN_TRY(changes.putRecord("k", Json::array({1, "two"})));
    if (TAVRIN_TRY(changes.getRecord("k")) != Json::array({1, "two"})) return Failure::error("record not read back");
    return Unit{};
  });
  EXPECT_TRUE(changed.ok()) << changed.failure().message;
}

TEST_F(StoreTransactions, AFailureInTheBodyOrAtTheCommitLeavesNothing) {
  store::LocalStore& store = engine_->store();
  Result<Unit> refused = store.transaction([](store::StoreTransaction& changes) -> Result<Unit> {
    // These writes must succeed first: a failure among them would be returned here, and the
    // message checked below would not be "refused".
    TAVRIN_TRY(writeTwoMediaAndARecord(changes));
    return Failure::error("refused");
  });
  EXPECT_EQ(refused.failure().message, "refused");

  faults_->failWrites = true;
  EXPECT_EQ(store.transaction(writeTwoMediaAndARecord).failure().kind, "SQLITE_IOERR");
  faults_->failWrites = false;
  // The queue's save state is not the transaction's business.
  EXPECT_FALSE(store.saveState().error.has_value());

  open();
  EXPECT_EQ(scalar("SELECT count(*) FROM assets"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM records WHERE key = 'library:x'"), 0);
  EXPECT_TRUE(engine_->store().transaction(writeTwoMediaAndARecord).ok());
}

}  // namespace
}  // namespace tavrin::testing
