#pragma once

#include <cstdint>
#include <optional>

#include "core/import/book_pdf.hpp"
#include "core/import/reader_protocol.hpp"

namespace tavrin::import {

// The document reader's side of the protocol: what the reader process
// answers each request, holding an opened book between requests. It runs
// the PDF and DOCX readers in its own process; the engine never does.
//
// Requests (the head; the body is the document where one is sent):
//   {"read": "pdf" | "docx"} + file    -> {"value": {"warnings": [...]}} + text
//   {"open": "book"} + PDF             -> {"value": {"pageCount": n}}
//   {"render": {"page", "width"}}      -> {"value": {}} + PNG
//   {"crop": {"page", "x", "y", "width", "height"}} -> {"value": {}} + PNG
//   {"pageTexts": [n, ...]}            -> {"value": {"pages": [{"page", "text"}], "unread": [n]}}
// A refusal is {"failure": "message"}; running out of memory, where the
// reader notices it itself, {"outOfMemory": true}.
class ReaderSession {
 public:
  ReaderMessage answer(ReaderMessage request);

 private:
  ReaderMessage answerRequest(ReaderMessage& request);

  BookPdf book_;
  std::optional<std::int64_t> bookId_;
};

}  // namespace tavrin::import
