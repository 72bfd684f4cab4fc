// Exports one library test of a data folder as a bundle and prints the
// process's peak resident memory before and after, for the bundle benchmark:
// a process of its own starts with nothing of the benchmark's memory.
// Usage: tavrin_bundle_export_probe DATA_FOLDER TEST_ID DESTINATION
#include <cstdio>
#include <string>

#include "bench/peak_memory.hpp"
#include "core/engine.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER TEST_ID DESTINATION\n", argv[0]);
    return 2;
  }
  tavrin::Engine engine(argv[1]);
  if (!engine.ownsDataFolder()) {
    std::fprintf(stderr, "%s\n", engine.lockRefusal()->message.c_str());
    return 1;
  }
  long before = tavrin::bench::peakKilobytes();
  tavrin::Result<tavrin::Unit> exported = engine.exportBundle(argv[2], argv[3]);
  if (!exported.ok()) {
    std::fprintf(stderr, "%s\n", exported.failure().message.c_str());
    return 1;
  }
  std::printf("%ld %ld\n", before, tavrin::bench::peakKilobytes());
  return 0;
}
