// Bytes the document reader process reads on its standard input: requests
// as the engine frames them, cut into reads of 1 to 64 bytes by the first
// byte, each complete one answered by the reader's session. However the
// bytes are cut the reader ends in the same state; a complete request gets
// an answer of exactly one kind (a value, a refusal of one line, or out of
// memory) that the engine's framing reads back whole; never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/import/reader_protocol.hpp"
#include "core/import/reader_session.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;
using import::MessageReader;

namespace {

// Every complete message of `bytes`, fed in pieces of `piece` bytes; the
// reader's final state.
MessageReader::State readAll(std::string_view bytes, std::size_t piece, std::vector<import::ReaderMessage>& out) {
  MessageReader reader(import::kRequestBounds);
  while (!bytes.empty()) {
    std::string_view next = bytes.substr(0, piece);
    while (!next.empty()) {
      std::size_t taken = reader.feed(next);
      bytes.remove_prefix(taken);
      next.remove_prefix(taken);
      if (reader.state() == MessageReader::State::Malformed) return reader.state();
      if (reader.state() == MessageReader::State::Complete) out.push_back(reader.take());
      if (taken == 0) break;
    }
  }
  return reader.state();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t piece = 1 + data[0] % 64;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<import::ReaderMessage> whole;
  std::vector<import::ReaderMessage> cut;
  MessageReader::State once = readAll(bytes, bytes.size() + 1, whole);
  MessageReader::State pieces = readAll(bytes, piece, cut);
  FUZZ_CHECK(once == pieces);
  FUZZ_CHECK(whole.size() == cut.size());
  import::ReaderSession session;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    FUZZ_CHECK(whole[i].head == cut[i].head && whole[i].body == cut[i].body);
    import::ReaderMessage answer = session.answer(std::move(whole[i]));
    FUZZ_CHECK(answer.head.size() == 1);
    if (auto failure = answer.head.find("failure"); failure != answer.head.end()) {
      FUZZ_CHECK(failure->is_string() && failure->get_ref<const std::string&>().find('\n') == std::string::npos);
    } else {
      FUZZ_CHECK(answer.head.contains("value") || answer.head.contains("outOfMemory"));
    }
    MessageReader engine(import::kAnswerBounds);
    std::string encoded = import::encodeMessage(answer);
    FUZZ_CHECK(engine.feed(encoded) == encoded.size());
    FUZZ_CHECK(engine.state() == MessageReader::State::Complete);
  }
  return 0;
}
