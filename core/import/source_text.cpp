#include "core/import/source_text.hpp"

#include "core/common/text.hpp"
#include "core/import/document_readers.hpp"
#include "core/import/docx_text.hpp"
#include "core/import/pdf_text.hpp"

namespace tavrin::import {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

ExtractedText plainText(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  return {text::wellFormedUtf8(bytes), {}};
}

Result<ExtractedText> docxSource(std::string_view bytes) {
  DocxText docx = TAVRIN_TRY(docxText(bytes));
  // The XML reader passes bytes through as the file holds them; a malformed
  // one must not reach the patterns (or the answer's JSON) as half a character.
  ExtractedText extracted{text::wellFormedUtf8(docx.text),
                          {"DOCX layout, tables and images need manual verification."}};
  for (std::string& message : docx.messages) extracted.warnings.push_back(std::move(message));
  return extracted;
}

Result<ExtractedText> pdfSource(std::string_view bytes) {
  PdfText read = TAVRIN_TRY(pdfText(bytes));
  std::string warning =
      text::isBlank(read.text)
          ? "No selectable text found. This may be a scanned PDF. OCR is not implemented; enter the text manually or "
            "attach page images."
          : "PDF reading order, columns, diagrams and numbering require manual confirmation.";
  // The reader's text is UTF-8 already; a stray byte from a broken font map
  // must still not reach the patterns as half a character.
  ExtractedText extracted{text::wellFormedUtf8(read.text), {std::move(warning)}};
  if (!read.unreadPages.empty()) extracted.warnings.push_back(unreadPagesWarning(read.unreadPages));
  return extracted;
}

}  // namespace

std::string sourceKind(std::string_view name) {
  std::size_t dot = name.rfind('.');
  return text::toLower(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

Result<ExtractedText> extractSourceText(DocumentReaders& readers, std::string_view name, std::string_view bytes) {
  std::string kind = sourceKind(name);
  if (kind == "docx") return readers.extractText(DocumentKind::Docx, bytes);
  if (kind == "pdf") return readers.extractText(DocumentKind::Pdf, bytes);
  // A plain text is read here, but in a turn like any document: several
  // large texts at once would otherwise each hold their copies together.
  return readers.inTurn([&] { return readSourceText(kind, bytes); });
}

Result<ExtractedText> readSourceText(std::string_view kind, std::string_view bytes) {
  if (kind == "txt" || kind == "json" || kind == "md") return plainText(bytes);
  if (kind == "docx") return docxSource(bytes);
  if (kind == "pdf") return pdfSource(bytes);
  return Failure::error(
      "Use PDF, DOCX, TXT or JSON for text extraction. Images and audio are attached as local media.");
}

Json toJson(const ExtractedText& extracted) { return Json{{"text", extracted.text}, {"warnings", extracted.warnings}}; }

}  // namespace tavrin::import
