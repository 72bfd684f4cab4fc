#include "core/import/pdf_text.hpp"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <climits>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::import {

namespace {

// The reader reports problems through one process-wide function; what it
// says about a damaged file is kept for the thread that is opening one, so
// the user learns why, not merely that it failed.
thread_local std::string* t_readerMessages = nullptr;

void keepReaderMessage(const std::string& message, void*) {
  if (t_readerMessages == nullptr || t_readerMessages->size() > 2000) return;
  if (!t_readerMessages->empty()) *t_readerMessages += "; ";
  *t_readerMessages += message;
}

void routeReaderMessages() {
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function(keepReaderMessage, nullptr); });
}

class ReaderMessages {
 public:
  ReaderMessages() {
    routeReaderMessages();
    previous_ = std::exchange(t_readerMessages, &messages_);
  }
  ~ReaderMessages() { t_readerMessages = previous_; }
  ReaderMessages(const ReaderMessages&) = delete;
  ReaderMessages& operator=(const ReaderMessages&) = delete;
  const std::string& text() const { return messages_; }

 private:
  std::string messages_;
  std::string* previous_ = nullptr;
};

std::string withReason(std::string message, const std::string& reason) {
  if (!reason.empty()) message += " (" + reason + ")";
  return message + ".";
}

// The reader's text in UTF-8 with its end-of-page mark dropped: pages are
// joined by the caller.
std::string utf8Text(const poppler::ustring& text) {
  poppler::byte_array bytes = text.to_utf8();
  std::string out(bytes.begin(), bytes.end());
  while (!out.empty() && out.back() == '\f') out.pop_back();
  return out;
}

Failure missingPage(int page) { return Failure::error("The PDF has no page " + std::to_string(page) + "."); }

}  // namespace

PdfDocument::PdfDocument(std::unique_ptr<poppler::document> document, std::string_view bytes)
    : document_(std::move(document)), drawing_(std::make_shared<DrawingReader>(bytes)) {}
PdfDocument::~PdfDocument() = default;
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;

Result<PdfDocument> PdfDocument::open(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Failure::error("The PDF is too large to read.");
  ReaderMessages messages;
  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (document == nullptr) {
    return Failure::error(withReason("The PDF could not be read: it is damaged or not a PDF", messages.text()));
  }
  if (document->is_locked()) {
    return Failure::error("The PDF is protected by a password. Remove the protection and import it again.");
  }
  return PdfDocument(std::move(document), bytes);
}

int PdfDocument::pageCount() const { return document_->pages(); }

Result<std::unique_ptr<poppler::page>> PdfDocument::openPage(int page) const {
  if (page < 1 || page > pageCount()) return missingPage(page);
  ReaderMessages messages;
  std::unique_ptr<poppler::page> opened(document_->create_page(page - 1));
  if (opened == nullptr) {
    return Failure::error(
        withReason("The PDF could not be read: page " + std::to_string(page) + " is damaged", messages.text()));
  }
  return opened;
}

Result<DrawingPage> PdfDocument::openDrawingPage(int page) const {
  if (page < 1 || page > pageCount()) return missingPage(page);
  return drawing_->openPage(page);
}

Result<std::string> PdfDocument::pageText(int page) const {
  std::unique_ptr<poppler::page> opened = TAVRIN_TRY(openPage(page));
  return utf8Text(opened->text(poppler::rectf(), poppler::page::raw_order_layout));
}

Result<std::string> pdfText(std::string_view bytes) {
  PdfDocument document = TAVRIN_TRY(PdfDocument::open(bytes));
  std::string text;
  for (int page = 1; page <= document.pageCount(); ++page) {
    if (page > 1) text += "\n\n";
    text += TAVRIN_TRY(document.pageText(page));
  }
  return text;
}

}  // namespace tavrin::import
