#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/result.hpp"
#include "core/import/book_page_text.hpp"
#include "core/import/reader_protocol.hpp"
#include "core/import/source_text.hpp"

namespace tavrin::import {

enum class DocumentKind { Pdf, Docx };

// What the user reads when the reader process, rather than the reader in
// it, fails on a document of a kind: it crashed or answered nonsense
// (damaged), ran past its time, or past its memory.
struct ReaderFaultMessages {
  const char* damaged;
  const char* tooLong;
  const char* tooLarge;
};
const ReaderFaultMessages& faultMessages(DocumentKind kind);

// The engine's readers of the reader process's answers. The process parses
// hostile files, so what it answers is as untrusted as the file: every
// answer is checked for the shape its request expects, sizes and counts
// bounded, text made well-formed UTF-8, and anything else is the kind's
// damaged-file message. A refusal answered is the reader's own message,
// cut to one line.
Result<ExtractedText> extractedTextAnswer(ReaderMessage answer, DocumentKind kind);
Result<int> pageCountAnswer(const ReaderMessage& answer);
Result<std::string> pngAnswer(ReaderMessage answer);
// The page texts answered for `asked`, page for page in the order asked.
Result<BookPageTexts> pageTextsAnswer(const ReaderMessage& answer, const std::vector<std::int64_t>& asked);

}  // namespace tavrin::import
