#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.hpp"
#include "core/import/pdf_drawing.hpp"

class PDFDoc;

namespace tavrin::import {

// A PDF opened from bytes the caller keeps alive for as long as the document
// lives: the reader parses them where they are, without a copy.
class PdfDocument {
 public:
  // Fails with the reader's first message for bytes that are no PDF it can
  // open, and for a PDF that needs a password.
  static Result<PdfDocument> open(std::string_view bytes);
  ~PdfDocument();
  PdfDocument(PdfDocument&&) noexcept;
  PdfDocument& operator=(PdfDocument&&) noexcept;

  // The pages the page tree declares, or 0 when the reader finds the count
  // a lie (more pages than the file has objects).
  int pageCount() const;
  // The text of page `page` (1-based) in the order the page itself draws it
  // (its content order, not a guessed reading order: an answer key set in
  // columns keeps each number beside its answer), as `pdftotext -raw` reads
  // it. Words of a line are joined by one blank and every line ends with
  // "\n"; a page without text gives "". A U+0000 in the text (a font's map
  // may give one) is dropped and the text after it kept. Fails for a page
  // the PDF lacks, and with "The PDF could not be read: page n is damaged
  // (…)." for one the reader cannot open.
  Result<std::string> pageText(int page) const;
  // Page `page` (1-based) opened for drawing, by the document's drawing
  // reader (see DrawingReader); fails for a page the PDF lacks.
  Result<DrawingPage> openDrawingPage(int page) const;
  // The reader's reason (perhaps "") when page `page`, one the PDF has,
  // cannot be opened; nothing when it can.
  std::optional<std::string> pageFault(int page) const;

 private:
  PdfDocument(std::unique_ptr<PDFDoc> document, std::string_view bytes);
  std::unique_ptr<PDFDoc> document_;
  // Shared so that moving the document keeps the one the drawing reader opened.
  std::shared_ptr<DrawingReader> drawing_;
};

// The pages of `document` the reader cannot open, in order. Fails with "The
// PDF has no pages." for a document without a page (a page tree declaring
// more pages than the file has objects counts none), and with "The PDF could
// not be read: page 1 is damaged (…)." or "… pages 1–3 are damaged (…)."
// when it can open none: a PDF is refused only when no page can be read.
Result<std::vector<std::int64_t>> unreadPages(const PdfDocument& document);

// A PDF's text: every page that could be read, in page order, pages joined
// by one empty line; a page that could not be read gives "" and is named.
struct PdfText {
  std::string text;
  std::vector<std::int64_t> unreadPages;
};

// Fails with PdfDocument::open's messages and unreadPages' refusals.
Result<PdfText> pdfText(std::string_view bytes);

// The one warning naming the pages that could not be read, in ascending
// order, runs of three or more as a range: "Page 2 could not be read.",
// "Pages 2, 5 and 9–12 could not be read."; "" for none.
std::string unreadPagesWarning(const std::vector<std::int64_t>& pages);

}  // namespace tavrin::import
