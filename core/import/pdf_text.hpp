#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/common/result.hpp"
#include "core/import/pdf_drawing.hpp"

namespace poppler {
class document;
class page;
}  // namespace poppler

namespace tavrin::import {

// A PDF opened from bytes the caller keeps alive for as long as the document
// lives: the reader parses them where they are, without a copy.
class PdfDocument {
 public:
  // Fails with the reader's message for bytes that are no PDF it can open,
  // and for a PDF that needs a password.
  static Result<PdfDocument> open(std::string_view bytes);
  ~PdfDocument();
  PdfDocument(PdfDocument&&) noexcept;
  PdfDocument& operator=(PdfDocument&&) noexcept;

  int pageCount() const;
  // The text of page `page` (1-based) in the order the page itself draws it
  // (its content order, not a guessed reading order: an answer key set in
  // columns keeps each number beside its answer). Words of a line are joined
  // by one blank and every line ends with "\n"; a page without text gives "".
  Result<std::string> pageText(int page) const;
  // Page `page` (1-based) opened for drawing, by the document's drawing
  // reader (see DrawingReader); fails as pageText does for a page the PDF
  // lacks.
  Result<DrawingPage> openDrawingPage(int page) const;

 private:
  PdfDocument(std::unique_ptr<poppler::document> document, std::string_view bytes);
  // Fails for a page the PDF lacks or cannot read.
  Result<std::unique_ptr<poppler::page>> openPage(int page) const;
  std::unique_ptr<poppler::document> document_;
  // Shared so that moving the document keeps the one the drawing reader opened.
  std::shared_ptr<DrawingReader> drawing_;
};

// Every page's text in page order, pages joined by one empty line.
Result<std::string> pdfText(std::string_view bytes);

}  // namespace tavrin::import
