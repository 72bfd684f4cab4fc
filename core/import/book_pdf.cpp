#include "core/import/book_pdf.hpp"

#include <utility>

namespace tavrin::import {

Result<BookPdf::Opened> BookPdf::open(std::string bytes) {
  // Parsed before the lock is taken: a large book takes a while, and the
  // document open until now stays usable meanwhile.
  auto kept = std::make_unique<const std::string>(std::move(bytes));
  PdfDocument document = TAVRIN_TRY(PdfDocument::open(*kept));
  // Refused as text extraction refuses it: only when no page can be read.
  TAVRIN_TRY(unreadPages(document));
  int pages = document.pageCount();
  std::lock_guard lock(mutex_);
  open_ = std::make_unique<Open>(Open{++lastId_, std::move(kept), std::move(document)});
  return Opened{open_->id, pages};
}

void BookPdf::close(std::int64_t id) {
  std::unique_ptr<Open> closed;
  std::lock_guard lock(mutex_);
  if (open_ != nullptr && open_->id == id) closed = std::move(open_);
}

}  // namespace tavrin::import
