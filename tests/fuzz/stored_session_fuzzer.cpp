// Stored sessions as start-up reads them back: the running exam, a last
// result's or history entry's session, and a Writing or Speaking session.
// Each input is checked as both kinds. A refusal always carries the message
// that stops the application with the faults it found; the check never
// changes with the order or number of times it runs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/common/json_reader.hpp"
#include "core/objective/validate_stored_session.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

namespace {

constexpr std::string_view kRefusal = "Stored exam data is invalid.";

void check(const Json& value, std::string_view kind) {
  Result<Unit> checked = objective::validateStoredSession(value, kind);
  if (!checked.ok()) {
    const std::string& message = checked.failure().message;
    FUZZ_CHECK(message.starts_with(kRefusal));
    FUZZ_CHECK(message.size() > kRefusal.size());
  }
  FUZZ_CHECK(objective::validateStoredSession(value, kind).ok() == checked.ok());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Result<Json> parsed = readJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok()) return 0;
  check(parsed.value(), "objective");
  check(parsed.value(), "work");
  return 0;
}
