// Pasted or extracted text, malformed UTF-8 included, drafted as each of the
// four sections. Every draft is one of: an object with exactly the section's
// member, the blank-text message, or (Reading and Listening only) the
// no-questions message. A Reading or Listening draft numbers its questions
// 0 to 999, one question per group, and every text in it is well-formed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/common/text.hpp"
#include "core/import/section_draft.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

namespace {

void checkQuestions(const Json& paper) {
  FUZZ_CHECK(paper["parts"].size() == 1);
  const Json& groups = paper["parts"][0]["groups"];
  FUZZ_CHECK(!groups.empty());
  for (const Json& group : groups) {
    FUZZ_CHECK(group["questions"].size() == 1);
    const Json& question = group["questions"][0];
    int n = question["n"].get<int>();
    FUZZ_CHECK(n >= 0 && n <= 999);
    FUZZ_CHECK(text::isValidUtf8(question["prompt"].get<std::string>()));
    if (group["type"] == "mcq") FUZZ_CHECK(question["options"].size() >= 2);
    if (group["type"] == "gap") FUZZ_CHECK(!question["prompt"].get<std::string>().empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view section : {"reading", "listening", "writing", "speaking"}) {
    Result<Json> draft = import::draftSection(text, section);
    if (!draft.ok()) {
      const std::string& message = draft.failure().message;
      bool objective = section == "reading" || section == "listening";
      FUZZ_CHECK(message == import::kBlankSourceMessage ||
                 (objective && message == import::kNoNumberedQuestionsMessage));
      FUZZ_CHECK((message == import::kBlankSourceMessage) == text::isBlank(text::wellFormedUtf8(text)));
      continue;
    }
    const Json& value = draft.value();
    FUZZ_CHECK(value.size() == 1 && value.contains(std::string(section)));
    const Json& drafted = value[std::string(section)];
    if (section == "reading" || section == "listening") {
      FUZZ_CHECK(drafted["paper"]["type"] == section);
      checkQuestions(drafted["paper"]);
    }
    if (section == "writing") FUZZ_CHECK(drafted["tasks"].size() == 2);
    if (section == "speaking") {
      for (const Json& line : drafted["part1"]) FUZZ_CHECK(!line.get<std::string>().empty());
    }
  }
  return 0;
}
