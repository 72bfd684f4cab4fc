// Opens an engine on a data folder, makes the calls a screen makes when it
// opens, and prints the process's resident memory before and after, and its
// peak: a process of its own starts with nothing of the benchmark's memory.
// Usage: tavrin_screen_memory_probe DATA_FOLDER library|history
// Prints "<resident before kB> <resident after kB> <peak kB>".
#include <cstdio>
#include <string>

#include "api/dispatcher.hpp"
#include "bench/peak_memory.hpp"
#include "core/common/json_reader.hpp"
#include "core/engine.hpp"

namespace {

bool call(tavrin::api::Dispatcher& dispatcher, const std::string& operation, const tavrin::Json& arguments,
          tavrin::Json* answer) {
  tavrin::api::Response response = dispatcher.handle(tavrin::api::Request{operation, arguments.dump(), {}});
  if (response.status != 200) {
    std::fprintf(stderr, "%s: %s\n", operation.c_str(), response.body.c_str());
    return false;
  }
  if (answer != nullptr) *answer = tavrin::readJson(response.body).value()["value"];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER library|history\n", argv[0]);
    return 2;
  }
  tavrin::Engine engine(argv[1]);
  if (!engine.ownsDataFolder()) {
    std::fprintf(stderr, "%s\n", engine.lockRefusal()->message.c_str());
    return 1;
  }
  tavrin::api::Dispatcher dispatcher(engine);
  long before = tavrin::bench::residentKilobytes();
  std::string screen = argv[2];
  if (screen == "library") {
    if (!call(dispatcher, "libraryOverview", tavrin::Json::object(), nullptr)) return 1;
  } else {
    tavrin::Json loaded;
    if (!call(dispatcher, "loadHistory", tavrin::Json::object(), &loaded)) return 1;
    tavrin::Json ids = tavrin::Json::array();
    for (const tavrin::Json& row : loaded["entries"]) ids.push_back(row["id"]);
    if (!call(dispatcher, "aggregateMistakes", {{"entries", ids}}, nullptr) ||
        !call(dispatcher, "questionTypeErrorRates", {{"entries", ids}}, nullptr))
      return 1;
  }
  std::printf("%ld %ld %ld\n", before, tavrin::bench::residentKilobytes(), tavrin::bench::peakKilobytes());
  return 0;
}
