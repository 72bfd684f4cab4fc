#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace tavrin::testing {

// The seed of a test that acts at random moments: TAVRIN_TEST_SEED when it is
// set, so a failure can be replayed, else a fresh one. The seed is printed and
// recorded with the test's result either way.
inline std::uint32_t testSeed() {
  std::uint32_t seed = 0;
  const char* given = std::getenv("TAVRIN_TEST_SEED");
  if (given && *given) {
    char* end = nullptr;
    unsigned long long parsed = std::strtoull(given, &end, 10);
    if (*end != '\0' || parsed > UINT32_MAX) {
      ADD_FAILURE() << "TAVRIN_TEST_SEED must be a whole number below 2^32, not \"" << given << "\"";
    } else {
      seed = static_cast<std::uint32_t>(parsed);
    }
  } else {
    seed = std::random_device{}();
  }
  std::printf("seed %u (replay with TAVRIN_TEST_SEED=%u)\n", seed, seed);
  std::fflush(stdout);
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return seed;
}

// A generator started from `testSeed()`.
inline std::mt19937 seededRandom() { return std::mt19937(testSeed()); }

}  // namespace tavrin::testing
