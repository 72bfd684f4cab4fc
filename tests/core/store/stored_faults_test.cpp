/*
 * Checks how StoredFaults gathers failing paths: its checks return whether a value passed and note
 * a dotted path when it did not. The two session validators must then put such a path after the
 * same message.
 */
#include "core/store/stored_faults.hpp"

#include <gtest/gtest.h>

#include "core/objective/validate_stored_session.hpp"
#include "core/productive/work_session_check.hpp"

namespace tavrin::store {
namespace {

TEST(StoredFaults, LocationsAreDottedKeptOnceAndInTheOrderFound) {
  StoredFaults faults;
  Json value = {{"title", ""}, {"count", "3"}, {"done", 1}, {"mode", "exam"}};
  EXPECT_FALSE(faults.text(value, "title", "paper", true));
  // The same empty title failed above with the last argument true. Without it the text passes and
  // must add no path, or a plain title would appear in the joined list.
  EXPECT_TRUE(faults.text(value, "title"));
  EXPECT_FALSE(faults.finiteNumber(value, "count"));
  EXPECT_FALSE(faults.boolean(value, "done", "a.0"));
  EXPECT_FALSE(faults.oneOf(value, "mode", {}, {"practice", "mock"}));
  EXPECT_FALSE(faults.text(value, "missing"));
  faults.add(StoredFaults::join("essays", std::size_t{1}));
  faults.add("count");  // already there
  faults.add("");
  EXPECT_EQ(faults.joined(), "paper.title, count, a.0.done, mode, missing, essays.1, (root)");
}

// Both session stores refuse stored data in the same words.
TEST(StoredFaults, BothValidatorsGiveTheOneStoredDataMessage) {
  // A bare number here and an array below are not session objects at all, so the fault lies with
  // the whole value and is named (root).
  for (const char* kind : {"objective", "work"}) {
    Result<Unit> checked = objective::validateStoredSession(Json(5), kind);
    ASSERT_FALSE(checked.ok()) << kind;
    EXPECT_EQ(checked.failure().message, std::string(kStoredDataInvalid) + "(root)") << kind;
  }
  EXPECT_EQ(productive::validateWorkSession(Json::array()).failure().message,
            std::string(kStoredDataInvalid) + "(root)");
}

}  // namespace
}  // namespace tavrin::store
