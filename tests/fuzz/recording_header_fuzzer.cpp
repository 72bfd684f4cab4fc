// Recording headers as the interface sends them. A header that is read is
// written back to the store as JSON and read again on the next start, so it
// must come back field for field.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/common/json_reader.hpp"
#include "core/store/recording_session.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;
using namespace tavrin::store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Result<Json> parsed = readJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok()) return 0;
  Result<RecordingSession> header = recordingSessionFromJson(parsed.value());
  if (!header.ok()) {
    FUZZ_CHECK(header.failure().message.ends_with(": Invalid input"));
    return 0;
  }
  Json written = toJson(header.value());
  Result<RecordingSession> again = recordingSessionFromJson(written);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(toJson(again.value()) == written);
  // The stored text is what the next start reads.
  Result<Json> reread = readJson(written.dump());
  FUZZ_CHECK(reread.ok() && reread.value() == written);
  return 0;
}
