// Real DOCX files from the test folders of public document libraries
// (tests/data/docx/README.md), each with the text its main part holds and
// the warnings for what lies beside it, or the refusal it earns.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/import/source_text.hpp"
#include "tests/support/document_readers.hpp"
#include "tests/support/raw_zip.hpp"

namespace tavrin::import {
namespace {

const std::filesystem::path kFolder = std::filesystem::path(TAVRIN_TEST_DATA) / "docx";
const std::string kReview = "DOCX layout, tables and images need manual verification.";

struct CorpusCase {
  std::string file;
  // The expected text, or the name of the file beside it that holds it.
  std::string text;
  std::vector<std::string> warnings;
  std::string refusal = "";
};

TEST(DocxCorpus, RealFilesGiveTheTextTheyHoldAndSayWhatWasLeftOut) {
  const CorpusCase cases[] = {
      // The same text box in the shape markup and again in the older
      // picture markup, with other words in each: the shape's are read.
      {"docx4j__textbox_alternates_contrived.docx", "\n\nA text box\n\n\n\n", {kReview}},
      // Line breaks at the ends of paragraphs; a contents field's result; a footer.
      {"docx4j__toc.docx", "docx4j__toc.txt", {kReview, "1 footer was not read."}},
      {"mammoth__endnotes.docx", "Ouch.\n\n", {kReview, "2 endnotes were not read."}},
      {"mammoth__comments.docx", "Ouch.\n\n", {kReview, "2 comments were not read."}},
      // A page break alone in its paragraph; three header and three footer
      // parts, of which two headers hold text.
      {"python-docx__doc-odd-even-hdrs.docx",
       "First Page.\n\n\n\n\nSecond Page.\n\n",
       {kReview, "2 headers were not read."}},
      {"python-docx__blk-paras-and-tables.docx",
       "python-docx__blk-paras-and-tables.txt",
       {kReview, "1 header was not read.", "1 footer was not read."}},
      {"poi__bug53475-password-is-pass.docx",
       "",
       {},
       "The DOCX document is protected by a password. Remove the protection and import it again."},
      {"poi__truncated62886.docx",
       "",
       {},
       "The DOCX file could not be read: it is damaged or not a DOCX document (Not a zip archive)."},
  };
  for (const CorpusCase& c : cases) {
    SCOPED_TRACE(c.file);
    Result<ExtractedText> extracted =
        extractSourceText(testing::documentReaders(), c.file, testing::fileBytes(kFolder / c.file));
    if (!c.refusal.empty()) {
      ASSERT_FALSE(extracted.ok());
      EXPECT_EQ(extracted.failure().message, c.refusal);
      continue;
    }
    ASSERT_TRUE(extracted.ok()) << extracted.failure().message;
    std::string text = c.text.ends_with(".txt") ? testing::fileBytes(kFolder / c.text) : c.text;
    EXPECT_EQ(extracted.value().text, text);
    EXPECT_EQ(extracted.value().warnings, c.warnings);
  }
}

}  // namespace
}  // namespace tavrin::import
