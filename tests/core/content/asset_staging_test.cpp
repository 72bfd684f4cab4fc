#include "core/content/library_staging.hpp"

#include <gtest/gtest.h>

namespace tavrin::content {
namespace {

constexpr std::size_t kMB = 1'048'576;

store::MediaBlob megabytes(std::size_t count) { return store::MediaBlob{std::string(count * kMB, 'm'), "audio/mpeg"}; }

// The total held is bounded; replacing a file counts only its new size, and
// a save or a discard frees the whole total.
TEST(AssetStaging, HoldsMediaUpToItsTotalLimit) {
  AssetStaging staging(10 * kMB);
  EXPECT_TRUE(staging.stage("asset:a", megabytes(6), "recording.mp3").ok());
  Result<Unit> refused = staging.stage("asset:b", megabytes(5), "recording.mp3");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().message, "Staged media exceed 10 MB. Save the package with fewer or smaller files.");
  EXPECT_TRUE(staging.stage("asset:b", megabytes(4), "recording.mp3").ok());
  EXPECT_TRUE(staging.stage("asset:a", megabytes(6), "recording.mp3").ok()) << "a replaced file is not counted twice";
  EXPECT_FALSE(staging.stage("asset:a", megabytes(7), "recording.mp3").ok());
  auto held = staging.takeAll();
  EXPECT_EQ(held.size(), 2u);
  EXPECT_EQ(held["asset:a"].bytes.size(), 6 * kMB) << "a refused file leaves the one held before";
  EXPECT_TRUE(staging.stage("asset:c", megabytes(10), "recording.mp3").ok());
  staging.discard();
  EXPECT_TRUE(staging.stage("asset:d", megabytes(10), "recording.mp3").ok());
}

}  // namespace
}  // namespace tavrin::content
