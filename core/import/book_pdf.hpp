#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/common/result.hpp"
#include "core/import/pdf_text.hpp"

namespace tavrin::import {

inline constexpr const char* kBookPdfClosed = "The book PDF is no longer open. Choose it again.";

// The one book PDF the importer's Book PDF panel works on: its bytes read
// once and parsed once, kept until another is opened or it is closed. Each
// opening gets a new id, which every later call names, so a call meant for
// a document since replaced fails instead of reading another book.
//
// The reader is not safe for use from two threads at once: every use of the
// document holds its lock.
class BookPdf {
 public:
  struct Opened {
    std::int64_t id = 0;
    int pageCount = 0;
  };

  // Fails with the reader's messages for a damaged or protected PDF, and as
  // unreadPages does for one without pages or none the reader can open; the
  // document open before stays open then.
  Result<Opened> open(std::string bytes);
  // Closing a document that is no longer open does nothing.
  void close(std::int64_t id);

  // Runs `use` on document `id`, alone: `use` answers a Result.
  template <typename Use>
  auto withDocument(std::int64_t id, Use&& use) -> decltype(use(std::declval<const PdfDocument&>())) {
    std::lock_guard lock(mutex_);
    if (open_ == nullptr || open_->id != id) return Failure::error(kBookPdfClosed);
    return use(open_->document);
  }

 private:
  struct Open {
    std::int64_t id = 0;
    // The reader parses the bytes where they are, so they live beside it.
    std::unique_ptr<const std::string> bytes;
    PdfDocument document;
  };

  std::mutex mutex_;
  std::unique_ptr<Open> open_;
  std::int64_t lastId_ = 0;
};

}  // namespace tavrin::import
