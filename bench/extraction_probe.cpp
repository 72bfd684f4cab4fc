// Extracts the text of one source file as the engine does for the importer
// (the file's bytes in, the JSON answer out) and prints the milliseconds it
// took, the process's peak resident memory in kB (a process of its own
// starts with nothing of the benchmark's memory), the answer's bytes, and
// the peak resident memory of its largest reader process in kB.
// Usage: tavrin_extraction_probe FILE
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "api/dispatcher.hpp"
#include "bench/peak_memory.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  std::ifstream file(argv[1], std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  tavrin::api::Dispatcher dispatcher;
  std::string name = std::string(argv[1]);
  tavrin::api::Response response =
      dispatcher.handle(tavrin::api::Request{"extractSourceText", std::move(bytes), {{"name", name}}});
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (response.status != 200) {
    std::fprintf(stderr, "%s\n", response.body.c_str());
    return 1;
  }
  rusage children{};
  ::getrusage(RUSAGE_CHILDREN, &children);
  std::printf("%.1f %ld %zu %ld\n", ms, tavrin::bench::peakKilobytes(), response.body.size(), children.ru_maxrss);
  return 0;
}
