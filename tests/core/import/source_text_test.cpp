// Text taken from the user's source files: which kinds are read and how, and
// the text of real PDF and DOCX files made here, checked against what
// `pdftotext -raw` reads from the same PDF.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/common/text.hpp"
#include "core/import/docx_text.hpp"
#include "core/import/pdf_text.hpp"
#include "core/import/source_text.hpp"
#include "tests/support/document_readers.hpp"
#include "tests/support/docx_package.hpp"
#include "tests/support/pdf_builder.hpp"
#include "tests/support/raw_zip.hpp"

namespace tavrin::import {
namespace {

using testing::PdfPage;

// These messages are compared whole, so a change of wording in the readers has to be made here
// too.
const std::string kUnsupported =
    "Use PDF, DOCX, TXT or JSON for text extraction. Images and audio are attached as local media.";
// Takes the place of the review warning when a PDF gives no text. The two are not reported
// together.
const std::string kScanned =
    "No selectable text found. This may be a scanned PDF. OCR is not implemented; enter the text manually or attach "
    "page images.";
const std::string kPdfReview = "PDF reading order, columns, diagrams and numbering require manual confirmation.";
const std::string kDocxReview = "DOCX layout, tables and images need manual verification.";

TEST(SourceText, PlainKindsAreDecodedAsUtf8AndOtherKindsRefused) {
  // The loop decides by the message alone: an empty one means the file must be read. That lets
  // bom-only.txt, with both text and message empty, be a success whose text is empty.
  struct Case {
    std::string name;
    std::string bytes;
    std::string text;  // empty with a message
    std::string message;
  };
  // The kind is what follows the last dot, in either letter case: a.b.TXT is read, archive.txt.zip
  // is refused as a zip, and a name ending in its dot has no kind at all. A byte order mark is
  // dropped at the start of the text but kept inside it, and the malformed byte FF becomes U+FFFD,
  // which is EF BF BD in UTF-8.
  const Case cases[] = {
      {"notes.MD", "# Title\n*kept as written*", "# Title\n*kept as written*", ""},
      {"txt", "no dot: the whole name is the kind", "no dot: the whole name is the kind", ""},
      {"paper.json", "\xEF\xBB\xBF{\"a\": 1}", "{\"a\": 1}", ""},
      {"a.b.TXT", "caf\xC3\xA9 \xFF end", "caf\xC3\xA9 \xEF\xBF\xBD end", ""},
      {"bom-only.txt", "\xEF\xBB\xBF", "", ""},
      {"inner.txt",
       "a\xEF\xBB\xBF"
       "b",
       "a\xEF\xBB\xBF"
       "b",
       ""},
      {"scan.tiff", "II*", "", kUnsupported},
      {"part1.mp3", "ID3", "", kUnsupported},
      {"archive.txt.zip", "PK", "", kUnsupported},
      {"noextension.", "text", "", kUnsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<ExtractedText> extracted = extractSourceText(testing::documentReaders(), c.name, c.bytes);
    if (!c.message.empty()) {
      ASSERT_FALSE(extracted.ok());
      EXPECT_EQ(extracted.failure().message, c.message);
      continue;
    }
    ASSERT_TRUE(extracted.ok()) << extracted.failure().message;
    EXPECT_EQ(extracted.value().text, c.text);
    EXPECT_TRUE(extracted.value().warnings.empty());
  }
}

// ---- PDF ----

std::string runPdftotextRaw(const std::string& pdf) {
  // The process id keeps test processes running side by side from writing over each other's file.
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tavrin-pdf-" + std::to_string(::getpid()) + ".pdf");
  // The temporary stream is closed at the end of this statement, so the tool finds the complete
  // PDF.
  std::ofstream(file, std::ios::binary) << pdf;
  // The lone dash sends the text to standard output. If the tool is not installed the output is
  // empty, and the comparison with the expected text fails rather than being skipped.
  std::string command = "pdftotext -raw -enc UTF-8 '" + file.string() + "' - 2>/dev/null";
  // The deleter closes the pipe on each way out, and unique_ptr does not call it for a null
  // pointer, which popen returns when it fails.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
  // pclose waits for the command to end, so the file is not removed while it may still be read.
  pipe.reset();
  std::filesystem::remove(file);
  return out;
}

// Equal up to runs of white space: the page marks of `pdftotext` are form feeds.
std::string spaced(const std::string& text) { return text::collapseSpace(text); }

PdfPage twoColumnPage() {
  PdfPage page;
  for (int line = 0; line < 4; ++line) {
    page.texts.push_back({72, 740.0 - 14 * line, "Left column line " + std::to_string(line + 1)});
  }
  for (int line = 0; line < 4; ++line) {
    page.texts.push_back({320, 740.0 - 14 * line, "Right column line " + std::to_string(line + 1)});
  }
  return page;
}

// An answer key in two columns of rows, a wide gap between each number and
// its answer, drawn column by column as a typesetter flows it.
PdfPage answerGridPage() {
  const char* answers[] = {"library card", "north-east", "B", "Tuesday", "river", "C", "museum", "D"};
  PdfPage page;
  for (int n = 1; n <= 8; ++n) {
    double x = n <= 4 ? 72 : 320;
    // Four rows to a column, counted down because PDF heights grow upwards. Number 6 is in the
    // second column's second row: x is 320 and y is 740 - 16 * (5 % 4) = 724, with its answer at x
    // 380.
    double y = 740.0 - 16 * ((n - 1) % 4);
    page.texts.push_back({x, y, std::to_string(n)});
    page.texts.push_back({x + 60, y, answers[n - 1]});
  }
  return page;
}

TEST(PdfText, PagesAreReadInContentOrderAsPdftotextRawReadsThem) {
  PdfPage picturePage;
  picturePage.picture = true;
  struct Case {
    std::string name;
    std::vector<PdfPage> pages;
    std::string text;
  };
  // A page's text ends in one line break and pages are joined with two more, so two blank lines
  // stand between "Page one" and "Page two". In the answer grid the gap of 60 points between
  // number and answer must come out as one space, not as a new line or a new column.
  const Case cases[] = {
      {"one column",
       {testing::pdfColumnPage({"Reading Passage 1", "The (first) line.", "1. Where?"})},
       "Reading Passage 1\nThe (first) line.\n1. Where?\n"},
      {"two columns",
       {twoColumnPage()},
       "Left column line 1\nLeft column line 2\nLeft column line 3\nLeft column line 4\n"
       "Right column line 1\nRight column line 2\nRight column line 3\nRight column line 4\n"},
      {"answer grid",
       {answerGridPage()},
       "1 library card\n2 north-east\n3 B\n4 Tuesday\n5 river\n6 C\n7 museum\n8 D\n"},
      {"three pages",
       {testing::pdfColumnPage({"Page one"}), testing::pdfColumnPage({"Page two"}),
        testing::pdfColumnPage({"Page three"})},
       "Page one\n\n\nPage two\n\n\nPage three\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pdf = testing::pdfDocument(c.pages);
    Result<ExtractedText> extracted = extractSourceText(testing::documentReaders(), "book.PDF", pdf);
    ASSERT_TRUE(extracted.ok()) << extracted.failure().message;
    EXPECT_EQ(extracted.value().text, c.text);
    // The review warning comes with any PDF that gave text, even one plain column, since the
    // reader cannot vouch for the order.
    EXPECT_EQ(extracted.value().warnings, std::vector<std::string>{kPdfReview});
    // A second check that does not depend on the text typed above: both the reader and the
    // expectation must agree with an outside tool.
    EXPECT_EQ(spaced(extracted.value().text), spaced(runPdftotextRaw(pdf)));
  }
}

TEST(PdfText, AnAnswerGridKeepsEveryNumberBesideItsAnswer) {
  std::string pdf = testing::pdfDocument({answerGridPage()});
  Result<PdfDocument> document = PdfDocument::open(pdf);
  ASSERT_TRUE(document.ok());
  // Read straight from the document, without the joining and the warnings extractSourceText adds.
  // Pages count from 1.
  std::string page = document.value().pageText(1).value();
  // The line break is part of the search, so the answer must also end its row. Had the numbers
  // been read as a column of their own, "1" would be followed by "2" and not by its answer.
  EXPECT_NE(page.find("1 library card\n"), std::string::npos);
  EXPECT_NE(page.find("2 north-east\n"), std::string::npos);
}

TEST(PdfText, PagesOfPicturesGiveNoTextAndTheScannedWarning) {
  PdfPage picturePage;
  picturePage.picture = true;
  Result<ExtractedText> extracted =
      extractSourceText(testing::documentReaders(), "scan.pdf", testing::pdfDocument({picturePage, picturePage}));
  ASSERT_TRUE(extracted.ok()) << extracted.failure().message;
  // Blank rather than empty, because the breaks that join pages may remain even when no page has
  // text.
  EXPECT_TRUE(text::isBlank(extracted.value().text));
  EXPECT_EQ(extracted.value().warnings, std::vector<std::string>{kScanned});
}

TEST(PdfText, PageNumbersOutsideTheDocumentAndDamagedFilesAreRefused) {
  std::string whole = testing::pdfDocument({testing::pdfColumnPage({"One"})});
  Result<PdfDocument> document = PdfDocument::open(whole);
  ASSERT_TRUE(document.ok());
  EXPECT_EQ(document.value().pageCount(), 1);
  // Both sides of the valid range are tried: with one page, 0 is just below it and 2 just above.
  EXPECT_EQ(document.value().pageText(0).failure().message, "The PDF has no page 0.");
  EXPECT_EQ(document.value().pageText(2).failure().message, "The PDF has no page 2.");

  // Nothing at all, a bare header, text that is no PDF, and a file cut to its first third, which
  // loses the cross-reference table and trailer at the end.
  for (const std::string& bytes :
       {std::string(), std::string("%PDF-1.4\n"), std::string("plain text"), whole.substr(0, whole.size() / 3)}) {
    Result<ExtractedText> extracted = extractSourceText(testing::documentReaders(), "bad.pdf", bytes);
    ASSERT_FALSE(extracted.ok());
    // rfind with position 0 can match only at the start, so this checks the message's beginning.
    // What follows may differ with the kind of damage.
    EXPECT_EQ(extracted.failure().message.rfind("The PDF could not be read", 0), 0u) << extracted.failure().message;
  }

  // A page tree that counts a page it does not hold: the first page reads,
  // the second is named as not read rather than refusing the whole file.
  std::string counted = whole;
  // The new text is as long as the old, 8 bytes, so each offset in the cross-reference table still
  // holds and the count is the one thing wrong in the file.
  counted.replace(counted.find("/Count 1"), 8, "/Count 2");
  Result<ExtractedText> extracted = extractSourceText(testing::documentReaders(), "short.pdf", counted);
  ASSERT_TRUE(extracted.ok()) << extracted.failure().message;
  // "One" and its line break, then the two that join the pages, then nothing for page 2.
  EXPECT_EQ(extracted.value().text, "One\n\n\n");
  EXPECT_EQ(extracted.value().warnings, (std::vector<std::string>{kPdfReview, "Page 2 could not be read."}));
  EXPECT_EQ(document.value().pageText(2).failure().message, "The PDF has no page 2.");
  Result<PdfDocument> countedDocument = PdfDocument::open(counted);
  ASSERT_TRUE(countedDocument.ok());
  // The same page number fails in two ways. The whole document has one page, so 2 is out of range.
  // This one claims two, so 2 is in range but cannot be loaded.
  EXPECT_EQ(countedDocument.value().pageText(2).failure().message, "The PDF could not be read: page 2 is damaged.");
}

// ---- DOCX ----

using testing::docxFile;
using testing::kWordNamespace;
std::string paragraph(const std::string& runs) { return testing::docxParagraph(runs); }
std::string run(const std::string& text) { return testing::docxRun(text); }

TEST(DocxText, ReadsParagraphsTablesAndTabsButNoListNumbersOrPictures) {
  // Opens a list paragraph and leaves it open: the caller adds a run and the closing tag. The
  // w:tab inside w:tabs sets a tab stop and is not a tab in the text, so it must not become \t as
  // the one within a run does.
  std::string numbered =
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"
      "<w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>";
  std::string body =
      paragraph(run("Reading ") + "<w:r><w:rPr><w:b/></w:rPr><w:t>Passage</w:t></w:r>" + run(" 1")) +
      paragraph("<w:r><w:t>Name</w:t><w:tab/><w:t>Answer</w:t></w:r>") + numbered + run("First item") + "</w:p>" +
      numbered + run("Second item") + "</w:p>" + "<w:tbl><w:tblPr/><w:tr><w:tc><w:tcPr/>" + paragraph(run("cell A1")) +
      "</w:tc><w:tc>" + paragraph(run("cell B1")) + paragraph(run("B1 again")) + "</w:tc></w:tr><w:tr><w:tc>" +
      paragraph(run("cell A2")) + "</w:tc></w:tr></w:tbl>" +
      paragraph(run("Line one") + "<w:r><w:br/></w:r>" + run("Line two")) +
      paragraph(
          "<w:hyperlink><w:r><w:t>linked</w:t></w:r></w:hyperlink><w:ins><w:r><w:t> added</w:t></w:r></w:ins>"
          "<w:del><w:r><w:delText> removed</w:delText></w:r></w:del>") +
      paragraph("<w:r><w:drawing><wp:inline xmlns:wp=\"x\"/></w:drawing></w:r>") + paragraph("") +
      paragraph(run("&amp; &lt;tags&gt; caf\xC3\xA9"));
  Result<ExtractedText> extracted = extractSourceText(testing::documentReaders(), "paper.DOCX", docxFile(body));
  ASSERT_TRUE(extracted.ok()) << extracted.failure().message;
  // A paragraph ends in two line breaks and a w:br gives one. Runs join without a space, so
  // "Reading ", "Passage" and " 1" make one line. Cells are read row by row, each paragraph in
  // them on its own. Inserted text is kept and deleted text left out. The six breaks after "linked
  // added" are its own two, then two each for the picture's paragraph and the empty one.
  EXPECT_EQ(extracted.value().text,
            "Reading Passage 1\n\nName\tAnswer\n\nFirst item\n\nSecond item\n\ncell A1\n\ncell B1\n\nB1 again\n\n"
            "cell A2\n\nLine one\nLine two\n\nlinked added\n\n\n\n\n\n& <tags> caf\xC3\xA9\n\n");
  EXPECT_EQ(extracted.value().warnings, std::vector<std::string>{kDocxReview});
}

TEST(DocxText, WhatCannotBeReadIsReportedOnceEach) {
  // Word art: its text is a drawing instruction, not a paragraph.
  std::string wordArt = "<w:r><w:pict><v:shape><v:textpath string=\"SALE\"/></v:shape></w:pict></w:r>";
  // The shape occurs twice, in the first and third paragraphs, so a warning given per occurrence
  // would show up as a repeat.
  std::string body = paragraph(run("Before") + wordArt) + paragraph("<m:oMath><m:r><m:t>x</m:t></m:r></m:oMath>") +
                     paragraph(wordArt) + "<w:altChunk r:id=\"x\"/>";
  Result<ExtractedText> extracted = extractSourceText(testing::documentReaders(), "a.docx", docxFile(body));
  ASSERT_TRUE(extracted.ok()) << extracted.failure().message;
  // Three paragraphs give six line breaks. What was not read leaves no mark in the text, and the
  // embedded chunk adds no paragraph.
  EXPECT_EQ(extracted.value().text, "Before\n\n\n\n\n\n");
  // The general review warning leads. The others follow in the order their causes are first met.
  EXPECT_EQ(extracted.value().warnings,
            (std::vector<std::string>{kDocxReview, "Text inside a shape was not read.", "An equation was not read.",
                                      "Embedded content from another file was not read."}));
}

TEST(DocxText, TheMainPartIsTheOneThePackageNames) {
  std::string relationships =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"/word/main.xml\"/></Relationships>";
  // The main part is stored under another name and there is no word/document.xml, so the text can
  // be found only by following the package's relationships.
  Result<DocxText> read =
      docxText(docxFile(paragraph(run("from main.xml")), "word/main.xml", {{"_rels/.rels", relationships}}));
  ASSERT_TRUE(read.ok()) << read.failure().message;
  EXPECT_EQ(read.value().text, "from main.xml\n\n");
}

TEST(DocxText, DamagedOrForeignFilesFailWithTheReadersMessage) {
  std::string deep;
  std::string deepClose;
  // Each round opens a table, a row and a cell, 1200 elements in all, and adds the matching
  // closing tags. The XML stays well formed, so its depth is what gets it refused.
  for (int i = 0; i < 400; ++i) {
    deep += "<w:tbl><w:tr><w:tc>";
    deepClose += "</w:tc></w:tr></w:tbl>";
  }
  // Just the start is compared, since some messages go on with detail from the library that found
  // the damage.
  struct Case {
    std::string name;
    std::string bytes;
    std::string messageStart;
  };
  // The raw zip entries can state values that do not fit their bytes. One carries the checksum
  // 0x1234, which its content does not have. Another declares one byte more than the limit while
  // holding 13 bytes, so it has to be refused by the declared size, before anything is unpacked.
  const Case cases[] = {
      {"not a zip", "plain text", "The DOCX file could not be read: it is damaged or not a DOCX document ("},
      {"no document part", testing::rawZip({{"other.xml", "<a/>"}}), "The DOCX file has no word/document.xml."},
      {"broken xml", testing::rawZip({{"word/document.xml", "<w:document><w:body><w:p>"}}),
       "The DOCX document's text is damaged: "},
      {"no body", testing::rawZip({{"word/document.xml", "<w:document/>"}}), "The DOCX document has no body."},
      {"nested too deeply",
       testing::rawZip({{"word/document.xml", "<w:document xmlns:w=\"" + kWordNamespace + "\"><w:body>" + deep +
                                                  deepClose + "</w:body></w:document>"}}),
       "The DOCX document is nested too deeply to read."},
      {"corrupted document part",
       testing::rawZip({{"word/document.xml", "<w:document><w:body/></w:document>", 0, std::nullopt, 0x1234}}),
       "The DOCX file could not be read: CRC error."},
      {"declared larger than the limit",
       testing::rawZip(
           {{"word/document.xml", "<w:document/>", 0, static_cast<std::uint32_t>(kMaxDocxDocumentBytes + 1)}}),
       "The DOCX document's text is larger than 200 MB and was not read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<ExtractedText> extracted = extractSourceText(testing::documentReaders(), "file.docx", c.bytes);
    ASSERT_FALSE(extracted.ok());
    EXPECT_EQ(extracted.failure().message.substr(0, c.messageStart.size()), c.messageStart)
        << extracted.failure().message;
  }
}

}  // namespace
}  // namespace tavrin::import
