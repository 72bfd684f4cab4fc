#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/common/result.hpp"
#include "core/import/book_page_text.hpp"
#include "core/import/book_pdf.hpp"
#include "core/import/document_readers.hpp"
#include "core/import/page_region.hpp"

namespace tavrin::import {

// The engine's side of the one book PDF the Book PDF panel works on: its
// bytes, its id, and the reader process that holds the parsed document
// between requests (see BookPdf, which runs in it). Opening parses the book
// once in a new process; drawing a page or reading its text asks that
// process. A process that ran out of time or memory on a page, or died, is
// gone: the next request starts another and opens the kept bytes in it
// again, so one bomb of a page does not close the book.
//
// Requests of one book run one at a time, under its lock.
class BookPdfReader {
 public:
  explicit BookPdfReader(DocumentReaders& readers) : readers_(readers) {}

  // Fails as BookPdf::open does; the document open before stays open then.
  Result<BookPdf::Opened> open(std::string bytes);
  // Closing a document that is no longer open does nothing.
  void close(std::int64_t id);

  Result<std::string> renderPage(std::int64_t id, int page, int width);
  Result<std::string> cropRegion(std::int64_t id, const PageRegion& region);
  Result<BookPageTexts> pageTexts(std::int64_t id, const std::vector<std::int64_t>& pages);

 private:
  struct Open {
    std::int64_t id = 0;
    std::string bytes;
    std::unique_ptr<ReaderProcess> process;
  };
  // Asks the open book's process, opening the book in a new one first when
  // the last has gone.
  Result<ReaderMessage> ask(std::int64_t id, const Json& head);

  DocumentReaders& readers_;
  std::mutex mutex_;
  std::unique_ptr<Open> open_;
  std::int64_t lastId_ = 0;
};

}  // namespace tavrin::import
