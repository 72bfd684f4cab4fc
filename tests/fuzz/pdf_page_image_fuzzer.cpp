// Bytes opened as the Book PDF panel's book, and its first page drawn as a
// small thumbnail and its top-left quarter cropped. Either the book is
// refused with the reader's message, or the page is a PNG of exactly the
// width asked for, or the page is refused as one the reader cannot draw;
// never a crash, a hang or an image of another size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/import/book_pdf.hpp"
#include "core/import/pdf_page_image.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

namespace {

bool isPng(const std::string& bytes) { return bytes.starts_with("\x89PNG\r\n\x1a\n"); }

// The width of a PNG from its header chunk.
std::uint32_t pngWidth(const std::string& bytes) {
  if (bytes.size() < 24) return 0;
  std::uint32_t width = 0;
  for (int i = 16; i < 20; ++i) width = (width << 8) | static_cast<unsigned char>(bytes[i]);
  return width;
}

bool isPageRefusal(std::string_view message) {
  return message == "Could not render PDF page." || message.starts_with("The PDF ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  import::BookPdf book;
  Result<import::BookPdf::Opened> opened = book.open(std::string(reinterpret_cast<const char*>(data), size));
  if (!opened.ok()) {
    FUZZ_CHECK(opened.failure().message.starts_with("The PDF "));
    return 0;
  }
  FUZZ_CHECK(opened.value().pageCount >= 1);
  Result<std::string> page = book.withDocument(
      opened.value().id, [](const import::PdfDocument& document) { return import::renderPagePng(document, 1, 32); });
  if (page.ok()) {
    FUZZ_CHECK(isPng(page.value()));
    FUZZ_CHECK(pngWidth(page.value()) == 32);
  } else {
    FUZZ_CHECK(isPageRefusal(page.failure().message));
  }
  // A crop draws the page at the crop width, so only a sliver of it is asked
  // for here: enough to reach the slice drawing without a 2400-pixel page.
  Result<std::string> crop = book.withDocument(opened.value().id, [](const import::PdfDocument& document) {
    return import::cropRegionPng(document, import::PageRegion{1, 0, 0, 1, 1, true});
  });
  if (crop.ok()) {
    FUZZ_CHECK(isPng(crop.value()));
    FUZZ_CHECK(pngWidth(crop.value()) == 24);
  } else {
    std::string_view message = crop.failure().message;
    FUZZ_CHECK(isPageRefusal(message) || message == "Invalid crop on PDF page 1.");
  }
  return 0;
}
