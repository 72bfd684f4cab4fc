// Real PDFs, from public test suites and made to show one fault each
// (tests/data/pdf/README.md), read by text extraction and by the Book PDF
// panel: the text is what `pdftotext -raw` reads from the same file, a
// damaged page is named rather than refusing the others, and every refusal
// is one sentence, the same from both readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/text.hpp"
#include "core/import/book_page_text.hpp"
#include "core/import/book_pdf.hpp"
#include "core/import/source_text.hpp"
#include "tests/support/document_readers.hpp"

namespace tavrin::import {
namespace {

const std::string kFolder = TAVRIN_TEST_DATA "/pdf/";
const std::string kScanned =
    "No selectable text found. This may be a scanned PDF. OCR is not implemented; enter the text manually or attach "
    "page images.";
const std::string kPdfReview = "PDF reading order, columns, diagrams and numbering require manual confirmation.";

std::string fileBytes(const std::string& name) {
  std::ifstream in(kFolder + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What `pdftotext -raw` reads from the file, U+0000 dropped as the reader
// drops it.
std::string pdftotextRaw(const std::string& name) {
  std::string command = "pdftotext -raw -enc UTF-8 '" + kFolder + name + "' - 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  for (std::size_t got; pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, got);
  std::erase(out, '\0');
  return out;
}

// Equal up to runs of white space: `pdftotext` ends each page with a form
// feed where the reader joins pages by an empty line.
std::string spaced(const std::string& text) { return text::collapseSpace(text); }

// The longest refusal: a sentence of ours around the reader's first line,
// itself at most 200 bytes.
constexpr std::size_t kLongestRefusal = 300;

struct Case {
  std::string file;
  std::string refusal;  // the whole message when the file is refused
  std::string piece;    // a piece of the text when it is read
  std::vector<std::string> warnings;
};

const Case kCases[] = {
    {"pdfminer__simple1.pdf", "", "Hello World\nHello World\nH e l l o W o r l d\n", {kPdfReview}},
    {"pdf__french_diacritics.pdf", "", "\xC3\xA0 \xC3\x80 \xC3\xA2 \xC3\x82 \xC3\xA4 \xC3\x84 \xC3\xA7", {kPdfReview}},
    // Operators the reader does not know: the text around them is kept.
    {"pdf__sci-notation.pdf", "", "This line uses normal syntax\n", {kPdfReview}},
    {"pdf__helloworld-bad.pdf", "", "Hello, world!\n", {kPdfReview}},
    // A password only for changing the file: it opens without one.
    {"pypdf__r6-owner-password.pdf", "", "pdf encryption test\n", {kPdfReview}},
    {"pdfminer__issue-1113-evil-xobjects.pdf", "", "Hello world\n", {kPdfReview}},
    {"pdfminer__aes-256-r6.pdf",
     "The PDF is protected by a password. Remove the protection and import it again.",
     "",
     {}},
    {"pdf__REDHAT-1531897-0.pdf",
     "The PDF could not be read: it is damaged or not a PDF (Missing 'endstream' or incorrect stream length).",
     "",
     {}},
    // The reader says more than 2,000 characters about this one.
    {"pdf__bug1020226.pdf",
     "The PDF could not be read: it is damaged or not a PDF (Dictionary key must be a name object).",
     "",
     {}},
    {"pdf__poppler-395-0-fuzzed.pdf", "The PDF has no pages.", "", {}},
    // One word, a glyph the font maps to U+0000 and a blank, 55 words more.
    {"made__nul-in-text.pdf", "", "Questions the candidates read the passage", {kPdfReview}},
    // The reader skips the branch of the tree that holds itself: the entry
    // after it is its page 2, and the page the tree counts last is missing.
    {"made__one-damaged-page.pdf",
     "",
     "Entry 1 of the page tree\nReading Passage 1\n\n\nEntry 3 of the page tree\nReading Passage 3\n\n\n",
     {kPdfReview, "Page 3 could not be read."}},
    {"made__all-pages-damaged.pdf",
     "The PDF could not be read: pages 1 and 2 are damaged (Loop in Pages tree).",
     "",
     {}},
    // A tree that declares more pages than the file has objects counts none.
    {"made__two-billion-pages.pdf", "The PDF has no pages.", "", {}},
};

TEST(PdfCorpus, TextIsWhatPdftotextRawReadsAndEveryRefusalOneSentence) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    std::string bytes = fileBytes(c.file);
    ASSERT_FALSE(bytes.empty());
    Result<ExtractedText> extracted = extractSourceText(testing::documentReaders(), c.file, bytes);
    if (!c.refusal.empty()) {
      ASSERT_FALSE(extracted.ok());
      EXPECT_EQ(extracted.failure().message, c.refusal);
      EXPECT_LE(extracted.failure().message.size(), kLongestRefusal);
      continue;
    }
    ASSERT_TRUE(extracted.ok()) << extracted.failure().message;
    const std::string& text = extracted.value().text;
    EXPECT_NE(text.find(c.piece), std::string::npos) << text;
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(extracted.value().warnings, c.warnings);
    EXPECT_EQ(spaced(text), spaced(pdftotextRaw(c.file)));
  }
}

TEST(PdfCorpus, TextAfterAU0000IsKept) {
  Result<ExtractedText> extracted =
      extractSourceText(testing::documentReaders(), "nul.pdf", fileBytes("made__nul-in-text.pdf"));
  ASSERT_TRUE(extracted.ok());
  std::string words = spaced(extracted.value().text);
  EXPECT_EQ(std::count(words.begin(), words.end(), ' ') + 1, 56) << words;
  EXPECT_TRUE(words.ends_with(" the papers are collected")) << words;
}

// The Book PDF panel opens what extraction reads, refuses what it refuses
// with the same words, and reads each page as extraction does, a page not
// read giving "" and the same warning.
TEST(PdfCorpus, TheBookPanelGivesTheSameAnswerAsExtraction) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    std::string bytes = fileBytes(c.file);
    BookPdf book;
    Result<BookPdf::Opened> opened = book.open(bytes);
    if (!c.refusal.empty()) {
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.failure().message, c.refusal);
      continue;
    }
    ASSERT_TRUE(opened.ok()) << opened.failure().message;
    std::vector<std::int64_t> pages;
    for (int page = 1; page <= opened.value().pageCount; ++page) pages.push_back(page);
    Result<BookPageTexts> read = book.withDocument(
        opened.value().id, [&](const PdfDocument& document) { return bookPageTexts(document, pages); });
    ASSERT_TRUE(read.ok()) << read.failure().message;
    std::string joined;
    for (const PageText& page : read.value().pages) joined += (page.page > 1 ? "\n\n" : "") + page.text;
    EXPECT_EQ(joined, extractSourceText(testing::documentReaders(), c.file, bytes).value().text);
    std::vector<std::string> warnings{kPdfReview};
    if (!read.value().unreadPages.empty()) warnings.push_back(unreadPagesWarning(read.value().unreadPages));
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST(PdfCorpus, PagesNotReadAreNamedInOneWarning) {
  struct Warning {
    std::vector<std::int64_t> pages;
    std::string text;
  };
  const Warning cases[] = {
      {{}, ""},
      {{2}, "Page 2 could not be read."},
      {{2, 3}, "Pages 2 and 3 could not be read."},
      {{9, 2, 5}, "Pages 2, 5 and 9 could not be read."},
      {{2, 5, 9, 10, 11, 12, 14}, "Pages 2, 5, 9\u201312 and 14 could not be read."},
      {{1, 2, 3}, "Pages 1\u20133 could not be read."},
  };
  for (const Warning& c : cases) EXPECT_EQ(unreadPagesWarning(c.pages), c.text);
}

}  // namespace
}  // namespace tavrin::import
