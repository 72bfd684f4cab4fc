// Bytes the engine reads from a document reader process, which parses
// hostile files and so may answer anything: the answer's framing, then each
// reader of an answer (extracted text, page count, PNG, page texts of the
// pages 1, 2 and 3). Each gives its value or a message of one line; text is
// well-formed UTF-8; page texts are the pages asked, in order; never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/common/text.hpp"
#include "core/import/reader_answers.hpp"
#include "core/import/reader_protocol.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

namespace {

void checkMessage(const Failure& failure) {
  FUZZ_CHECK(!failure.message.empty() && failure.message.find('\n') == std::string::npos);
  FUZZ_CHECK(text::isValidUtf8(failure.message));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  import::MessageReader reader(import::kAnswerBounds);
  std::size_t taken = reader.feed(bytes);
  FUZZ_CHECK(taken <= bytes.size());
  if (reader.state() != import::MessageReader::State::Complete) return 0;
  import::ReaderMessage answer = reader.take();
  for (import::DocumentKind kind : {import::DocumentKind::Pdf, import::DocumentKind::Docx}) {
    Result<import::ExtractedText> text = import::extractedTextAnswer(answer, kind);
    if (!text.ok()) {
      checkMessage(text.failure());
      continue;
    }
    FUZZ_CHECK(text::isValidUtf8(text.value().text));
    FUZZ_CHECK(!text.value().warnings.empty());
    for (const std::string& warning : text.value().warnings) FUZZ_CHECK(text::isValidUtf8(warning));
  }
  Result<int> pages = import::pageCountAnswer(answer);
  if (pages.ok()) FUZZ_CHECK(pages.value() >= 1);
  if (!pages.ok()) checkMessage(pages.failure());
  Result<std::string> png = import::pngAnswer(answer);
  if (png.ok()) FUZZ_CHECK(png.value().starts_with("\x89PNG"));
  if (!png.ok()) checkMessage(png.failure());
  const std::vector<std::int64_t> asked{1, 2, 3};
  Result<import::BookPageTexts> read = import::pageTextsAnswer(answer, asked);
  if (!read.ok()) {
    checkMessage(read.failure());
    return 0;
  }
  FUZZ_CHECK(read.value().pages.size() == asked.size());
  for (std::size_t i = 0; i < asked.size(); ++i) {
    FUZZ_CHECK(read.value().pages[i].page == asked[i]);
    FUZZ_CHECK(text::isValidUtf8(read.value().pages[i].text));
  }
  return 0;
}
