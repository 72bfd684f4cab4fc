#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "core/common/result.hpp"

struct _PopplerDocument;
struct _PopplerPage;

namespace tavrin::import {

using DrawingPage = std::unique_ptr<_PopplerPage, void (*)(_PopplerPage*)>;

// The reader that draws a PDF's pages, beside the one that reads their text.
// Poppler draws through cairo several times faster than through its own
// rasterizer (about 3 against 24 ms for a page of text at 950 pixels), whose
// every glyph goes through a per-pixel pipeline. It parses the bytes the
// text reader holds, where they are, and only once a page is first drawn,
// so reading a PDF's text never pays for it.
class DrawingReader {
 public:
  explicit DrawingReader(std::string_view bytes) : bytes_(bytes) {}
  ~DrawingReader();
  DrawingReader(const DrawingReader&) = delete;
  DrawingReader& operator=(const DrawingReader&) = delete;

  // Page `page` (1-based), one the text reader has; safe to call from any
  // thread.
  Result<DrawingPage> openPage(int page);

 private:
  std::string_view bytes_;
  std::mutex mutex_;
  bool opened_ = false;
  _PopplerDocument* document_ = nullptr;
};

}  // namespace tavrin::import
