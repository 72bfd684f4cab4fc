#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.hpp"

namespace tavrin::import {

// The raw text of a DOCX document and what the reader could not turn into text.
struct DocxText {
  // Every paragraph of the main body in document order (those in table cells
  // too, cell by cell, and those in text boxes where the box stands), each
  // followed by two line feeds. A tab is a tab and a line, column or page
  // break a line feed; a symbol is its Unicode character, and so is text set
  // in the Symbol font. Formatting, pictures and list numbers give no text.
  std::string text;
  // The reader's messages, each once: what the body held that was not read,
  // in the order first met, then one for each kind of note, header, footer
  // or comment the package holds beside the body.
  std::vector<std::string> messages;
};

// The largest main document part the reader expands: a book's worth of text
// is a few MB of XML, and a 300 MB file that expands beyond this is not text.
inline constexpr std::uint64_t kMaxDocxDocumentBytes = 200 * 1'048'576ULL;

// Fails with the reader's message, one line, for bytes that are no DOCX it
// can read: a protected document is refused as such.
Result<DocxText> docxText(std::string_view bytes);

}  // namespace tavrin::import
