// Answers a Reading session through the exam operations until it is killed,
// printing the number of each answer once its operation has returned. The
// crash test reads that output to know exactly which answers the engine had
// acknowledged. Answer i goes to question 1 + i mod 6 with the text "answer-i".
// Usage: tavrin_exam_answerer DATA_FOLDER
#include <cstdio>

#include "api/dispatcher.hpp"
#include "core/engine.hpp"
#include "tests/support/exam_papers.hpp"

namespace {

bool call(tavrin::api::Dispatcher& dispatcher, const char* operation, const tavrin::Json& arguments) {
  tavrin::api::Response response = dispatcher.handle(tavrin::api::Request{operation, arguments.dump(), {}});
  if (response.status == 200) return true;
  std::fprintf(stderr, "%s: %s\n", operation, response.body.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavrin_exam_answerer DATA_FOLDER\n");
    return 2;
  }
  tavrin::Engine engine(argv[1]);
  tavrin::api::Dispatcher dispatcher(engine);
  tavrin::Json paper = tavrin::testing::readingPaper(), key = tavrin::testing::readingKey();
  if (!call(dispatcher, "hydrateExamStore", tavrin::Json::object()) ||
      !call(dispatcher, "exam.start", {{"paper", paper}, {"key", key}, {"options", {{"mode", "practice"}}}}))
    return 1;
  for (long i = 0; i < 1000000; ++i) {
    if (!call(dispatcher, "exam.answer", {{"n", 1 + i % 6}, {"value", "answer-" + std::to_string(i)}})) return 1;
    std::printf("%ld\n", i);
    std::fflush(stdout);
  }
  return 0;
}
