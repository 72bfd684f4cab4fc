#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::import {

// Plain text taken from a source file, with what the user must check by hand.
struct ExtractedText {
  std::string text;
  std::vector<std::string> warnings;
};

// The kind of a file as its name tells it: what follows the last ".", lower
// case, or the whole name when it has no ".".
std::string sourceKind(std::string_view name);

class DocumentReaders;

// The text of a TXT, Markdown, JSON, DOCX or PDF file; the kind comes from
// the name alone. Text files are decoded as UTF-8 (a byte-order mark dropped,
// malformed bytes read as U+FFFD) here; a PDF or DOCX is read by one of
// `readers`' processes, never in this one. Any other kind is refused.
Result<ExtractedText> extractSourceText(DocumentReaders& readers, std::string_view name, std::string_view bytes);

// The same for a file of kind `kind` (as sourceKind tells it), every kind
// read in this process: what the document reader process runs.
Result<ExtractedText> readSourceText(std::string_view kind, std::string_view bytes);

Json toJson(const ExtractedText& extracted);

}  // namespace tavrin::import
