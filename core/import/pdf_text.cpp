#include "core/import/pdf_text.hpp"

#include <Error.h>
#include <ErrorCodes.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <TextOutputDev.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/common/text.hpp"

namespace tavrin::import {

namespace {

// The longest reason a refusal quotes from the reader: its first message,
// which names the fault; what follows is mostly the same fault again.
constexpr std::size_t kReasonLength = 200;

// The reader reports problems through one process-wide function; its first
// message about a damaged file is kept for the thread that is opening one,
// so the user learns why, not merely that it failed.
thread_local std::string* t_readerMessage = nullptr;

void keepReaderMessage(ErrorCategory, Goffset, const char* message) {
  if (t_readerMessage == nullptr || !t_readerMessage->empty() || message == nullptr) return;
  *t_readerMessage = text::firstLine(message, kReasonLength);
}

// The reader's settings are process-wide too, counted by their users: the
// drawing reader removes them when its last document closes, unless another
// user holds them. They are held here for the life of the process, made with
// this file's message function before the drawing reader's first document.
void prepareReader() {
  static std::once_flag once;
  std::call_once(once, [] {
    static GlobalParamsIniter held(keepReaderMessage);
    setErrorCallback(keepReaderMessage);
    globalParams->setTextEncoding("UTF-8");
  });
}

class ReaderMessage {
 public:
  ReaderMessage() {
    prepareReader();
    previous_ = std::exchange(t_readerMessage, &message_);
  }
  ~ReaderMessage() { t_readerMessage = previous_; }
  ReaderMessage(const ReaderMessage&) = delete;
  ReaderMessage& operator=(const ReaderMessage&) = delete;
  const std::string& text() const { return message_; }

 private:
  std::string message_;
  std::string* previous_ = nullptr;
};

std::string withReason(std::string message, const std::string& reason) {
  if (!reason.empty()) message += " (" + reason + ")";
  return message + ".";
}

// The reader writes a page's text in pieces, each with its length: a U+0000
// in it is a byte like any other here, dropped, where a C string would end.
void appendText(void* out, const char* piece, int length) {
  std::string& text = *static_cast<std::string*>(out);
  for (int i = 0; i < length; ++i)
    if (piece[i] != '\0') text += piece[i];
}

Failure missingPage(int page) { return Failure::error("The PDF has no page " + std::to_string(page) + "."); }

// "2, 5 and 9–12": runs of three pages or more as a range.
std::string pageList(std::vector<std::int64_t> pages) {
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  std::vector<std::string> items;
  for (std::size_t i = 0; i < pages.size();) {
    std::size_t end = i;
    while (end + 1 < pages.size() && pages[end + 1] == pages[end] + 1) ++end;
    if (end - i >= 2) {
      items.push_back(std::to_string(pages[i]) + "\u2013" + std::to_string(pages[end]));
    } else {
      for (std::size_t j = i; j <= end; ++j) items.push_back(std::to_string(pages[j]));
    }
    i = end + 1;
  }
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? " and " : ", ";
    list += items[i];
  }
  return list;
}

Failure damagedPages(const std::vector<std::int64_t>& pages, const std::string& reason) {
  std::string which = pages.size() > 1 ? "pages " + pageList(pages) + " are" : "page " + pageList(pages) + " is";
  return Failure::error(withReason("The PDF could not be read: " + which + " damaged", reason));
}

}  // namespace

PdfDocument::PdfDocument(std::unique_ptr<PDFDoc> document, std::string_view bytes)
    : document_(std::move(document)), drawing_(std::make_shared<DrawingReader>(bytes)) {}
PdfDocument::~PdfDocument() = default;
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;

Result<PdfDocument> PdfDocument::open(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Failure::error("The PDF is too large to read.");
  ReaderMessage message;
  // The document owns the stream, which only views the caller's bytes.
  auto document =
      std::make_unique<PDFDoc>(new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull)));
  if (!document->isOk() && document->getErrorCode() == errEncrypted) {
    return Failure::error("The PDF is protected by a password. Remove the protection and import it again.");
  }
  if (!document->isOk()) {
    return Failure::error(withReason("The PDF could not be read: it is damaged or not a PDF", message.text()));
  }
  return PdfDocument(std::move(document), bytes);
}

int PdfDocument::pageCount() const { return document_->getNumPages(); }

Result<DrawingPage> PdfDocument::openDrawingPage(int page) const {
  if (page < 1 || page > pageCount()) return missingPage(page);
  return drawing_->openPage(page);
}

std::optional<std::string> PdfDocument::pageFault(int page) const {
  ReaderMessage message;
  if (document_->getPage(page) == nullptr) return message.text();
  return std::nullopt;
}

Result<std::string> PdfDocument::pageText(int page) const {
  if (page < 1 || page > pageCount()) return missingPage(page);
  if (std::optional<std::string> fault = pageFault(page)) return damagedPages({page}, *fault);
  std::string text;
  // As `pdftotext -raw` reads a page: content order, no physical layout, the
  // page's media box at 72 dots an inch.
  TextOutputDev output(appendText, &text, false, 0, true);
  document_->displayPage(&output, page, 72, 72, 0, true, false, false);
  while (!text.empty() && text.back() == '\f') text.pop_back();
  return text;
}

Result<std::vector<std::int64_t>> unreadPages(const PdfDocument& document) {
  if (document.pageCount() < 1) return Failure::error("The PDF has no pages.");
  std::vector<std::int64_t> unread;
  // The first reason given: the pages after it repeat it or say nothing.
  std::optional<std::string> reason;
  for (int page = 1; page <= document.pageCount(); ++page) {
    std::optional<std::string> fault = document.pageFault(page);
    if (!fault) continue;
    unread.push_back(page);
    if (!reason || reason->empty()) reason = fault;
  }
  if (static_cast<int>(unread.size()) < document.pageCount()) return unread;
  return damagedPages(unread, reason.value_or(""));
}

Result<PdfText> pdfText(std::string_view bytes) {
  PdfDocument document = TAVRIN_TRY(PdfDocument::open(bytes));
  PdfText read{"", TAVRIN_TRY(unreadPages(document))};
  for (int page = 1; page <= document.pageCount(); ++page) {
    if (page > 1) read.text += "\n\n";
    if (std::find(read.unreadPages.begin(), read.unreadPages.end(), page) == read.unreadPages.end())
      read.text += TAVRIN_TRY(document.pageText(page));
  }
  return read;
}

std::string unreadPagesWarning(const std::vector<std::int64_t>& pages) {
  if (pages.empty()) return "";
  return (pages.size() > 1 ? "Pages " : "Page ") + pageList(pages) + " could not be read.";
}

}  // namespace tavrin::import
