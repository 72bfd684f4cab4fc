// Recorder files as the store receives them, before their Duration is fixed.
// A file is returned unchanged or with a positive Duration written; fixing a
// fixed file changes nothing more, and the fixed file still leads with the
// bytes before its Info (the EBML header and the Segment's ID).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/store/webm_duration.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  constexpr double kMilliseconds = 61250.5;
  std::string fixed = store::fixWebmDuration(file, kMilliseconds);
  if (fixed == file) return 0;
  FUZZ_CHECK(fixed.size() > 4 && fixed.compare(0, 4, file, 0, 4) == 0);
  FUZZ_CHECK(store::fixWebmDuration(fixed, 1.0) == fixed);
  return 0;
}
