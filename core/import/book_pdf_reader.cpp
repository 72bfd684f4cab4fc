/*
 * Keeps one book's bytes together with the process that has it parsed, and sends page requests to
 * that process. Drawing, cropping and text reading all go through ask, which checks the id,
 * reopens the book if its process has gone, and holds the lock until the reply is in.
 */
#include "core/import/book_pdf_reader.hpp"

#include <utility>

namespace tavrin::import {

namespace {

const Json& openRequest() {
  static const Json head{{"open", "book"}};
  return head;
}

}  // namespace

Result<BookPdf::Opened> BookPdfReader::open(std::string bytes) {
  // Parsed before the lock is taken: a large book takes a while, and the
  // document open until now stays usable meanwhile.
  auto opened = std::make_unique<Open>();
  opened->bytes = std::move(bytes);
  // `opened` still belongs to this call alone, so a failure here leaves the current book and
  // `lastId_` untouched.
  int pages = TAVRIN_TRY(pageCountAnswer(
      TAVRIN_TRY(readers_.ask(opened->process, DocumentKind::Pdf, openRequest(), opened->bytes, true))));
  // Declared before the lock and so destroyed after it is released: tearing down the old book does
  // not hold up other requests.
  std::unique_ptr<Open> replaced;
  std::lock_guard lock(mutex_);
  opened->id = ++lastId_;
  replaced = std::exchange(open_, std::move(opened));
  return BookPdf::Opened{open_->id, pages};
}

void BookPdfReader::close(std::int64_t id) {
  // Outlives the lock for the same reason as `replaced` in open.
  std::unique_ptr<Open> closed;
  std::lock_guard lock(mutex_);
  if (open_ != nullptr && open_->id == id) closed = std::move(open_);
}

Result<ReaderMessage> BookPdfReader::ask(std::int64_t id, const Json& head) {
  std::lock_guard lock(mutex_);
  if (open_ == nullptr || open_->id != id) return Failure::error(kBookPdfClosed);
  // The reopened book keeps its id, so callers notice nothing. The page count is dropped; only a
  // failure to open matters here.
  if (open_->process == nullptr || !open_->process->running())
    TAVRIN_TRY(pageCountAnswer(
        TAVRIN_TRY(readers_.ask(open_->process, DocumentKind::Pdf, openRequest(), open_->bytes, true))));
  return readers_.ask(open_->process, DocumentKind::Pdf, head, {}, true);
}

Result<std::string> BookPdfReader::renderPage(std::int64_t id, int page, int width) {
  return pngAnswer(TAVRIN_TRY(ask(id, Json{{"render", {{"page", page}, {"width", width}}}})));
}

Result<std::string> BookPdfReader::cropRegion(std::int64_t id, const PageRegion& region) {
  Json crop{
      {"page", region.page}, {"x", region.x}, {"y", region.y}, {"width", region.width}, {"height", region.height}};
  return pngAnswer(TAVRIN_TRY(ask(id, Json{{"crop", std::move(crop)}})));
}

Result<BookPageTexts> BookPdfReader::pageTexts(std::int64_t id, const std::vector<std::int64_t>& pages) {
  return pageTextsAnswer(TAVRIN_TRY(ask(id, Json{{"pageTexts", pages}})), pages);
}

}  // namespace tavrin::import
