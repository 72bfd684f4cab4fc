#include "core/import/pdf_drawing.hpp"

#include <poppler.h>

namespace tavrin::import {

namespace {

constexpr const char* kRenderFailure = "Could not render PDF page.";

void releasePage(_PopplerPage* page) { g_object_unref(page); }

}  // namespace

DrawingReader::~DrawingReader() {
  if (document_ != nullptr) g_object_unref(document_);
}

Result<DrawingPage> DrawingReader::openPage(int page) {
  std::lock_guard lock(mutex_);
  if (!opened_) {
    opened_ = true;
    // The bytes outlive the reader, as they outlive the text reader.
    GBytes* bytes = g_bytes_new_static(bytes_.data(), bytes_.size());
    document_ = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
    g_bytes_unref(bytes);
  }
  // The page is one the text reader has: only a reader that parsed the
  // bytes otherwise can lack it.
  if (document_ == nullptr || page < 1 || page > poppler_document_get_n_pages(document_))
    return Failure::error(kRenderFailure);
  PopplerPage* opened = poppler_document_get_page(document_, page - 1);
  if (opened == nullptr) return Failure::error(kRenderFailure);
  return DrawingPage(opened, releasePage);
}

}  // namespace tavrin::import
