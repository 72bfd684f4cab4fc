// Opens a book PDF as the Book PDF panel does and draws every page's
// thumbnail (105 pixels wide), as scrolling through the whole thumbnail
// strip asks for them, then prints the milliseconds it took and the
// process's peak resident memory in kB: a process of its own starts with
// nothing of the benchmark's memory.
// Usage: tavrin_book_thumbnail_probe FILE DATA_FOLDER
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "api/dispatcher.hpp"
#include "bench/peak_memory.hpp"
#include "core/common/json_reader.hpp"
#include "core/engine.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE DATA_FOLDER\n", argv[0]);
    return 2;
  }
  tavrin::Engine engine(argv[2]);
  tavrin::api::Dispatcher dispatcher(engine);
  auto start = std::chrono::steady_clock::now();
  std::ifstream file(argv[1], std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  tavrin::api::Response opened = dispatcher.handle(tavrin::api::Request{"openBookPdf", std::move(bytes), {}});
  if (opened.status != 200) {
    std::fprintf(stderr, "%s\n", opened.body.c_str());
    return 1;
  }
  tavrin::Json answer = tavrin::readJson(opened.body).value()["value"];
  long document = answer["document"];
  int pages = answer["pageCount"];
  for (int page = 1; page <= pages; ++page) {
    tavrin::Json arguments{{"document", document}, {"page", page}, {"width", 105}, {"purpose", "thumbnail"}};
    tavrin::api::Response thumbnail = dispatcher.handle(tavrin::api::Request{"renderPdfPage", arguments.dump(), {}});
    if (thumbnail.status != 200) {
      std::fprintf(stderr, "page %d: %s\n", page, thumbnail.body.c_str());
      return 1;
    }
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.1f %ld %d\n", ms, tavrin::bench::peakKilobytes(), pages);
  return 0;
}
