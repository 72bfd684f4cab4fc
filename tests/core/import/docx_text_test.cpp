// The DOCX reader on archives of hand-written XML, one table per kind of
// content: breaks, text boxes, symbols, the parts beside the body, and the
// files it refuses.
#include "core/import/docx_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/import/section_draft.hpp"
#include "tests/support/docx_package.hpp"

namespace tavrin::import {
namespace {

using testing::docxFile;
using testing::RawEntry;
// Takes markup, not plain text: words go through run() first, while cases with breaks or symbols
// pass their own w:r elements. An empty string gives a paragraph without runs, which stands below
// for a part that holds no text.
std::string paragraph(const std::string& runs) { return testing::docxParagraph(runs); }
std::string run(const std::string& text) { return testing::docxRun(text); }

// The body is the XML that docxFile wraps into a package. The text is compared exactly, so it must
// carry the blank line that ends each paragraph.
struct TextCase {
  std::string name;
  std::string body;
  std::string text;
  // Left out by the tables below, which is still a demand: expectText compares the whole list, so
  // a case without messages fails if the reader gives one.
  std::vector<std::string> messages = {};
};

// Returns void because ASSERT_TRUE needs that. A failed read leaves only this helper, so the
// caller's loop goes on to the next case, and the trace names the one that failed.
void expectText(const TextCase& c) {
  SCOPED_TRACE(c.name);
  Result<DocxText> read = docxText(docxFile(c.body));
  ASSERT_TRUE(read.ok()) << read.failure().message;
  EXPECT_EQ(read.value().text, c.text);
  EXPECT_EQ(read.value().messages, c.messages);
}

// A paragraph ends in two line feeds and a typed break adds one where it stands. A break at the
// very end therefore makes three: "b", the break, then the paragraph's own two give "b\n\n\n".
TEST(DocxText, EveryBreakTheAuthorTypedIsALineFeed) {
  // Two cases guard the other side: a page break recorded from the last layout and a break inside
  // a deletion add nothing, so the words on either side join up as "kepttogether" and "kept too".
  const TextCase cases[] = {
      {"in a table cell",
       "<w:tbl><w:tr><w:tc>" + paragraph("<w:r><w:t>38,000</w:t><w:br/><w:t>36,000</w:t></w:r>") +
           "</w:tc></w:tr></w:tbl>",
       "38,000\n36,000\n\n"},
      {"carriage return", paragraph("<w:r><w:t>return</w:t><w:cr/><w:t>and</w:t></w:r>"), "return\nand\n\n"},
      {"page, column and wrapping breaks",
       paragraph(run("one") + "<w:r><w:br w:type=\"page\"/></w:r>" + run("two") +
                 "<w:r><w:br w:type=\"column\"/></w:r>" + run("three") +
                 "<w:r><w:br w:type=\"textWrapping\" w:clear=\"all\"/></w:r>" + run("four")),
       "one\ntwo\nthree\nfour\n\n"},
      {"a break in a link and at the paragraph's end",
       paragraph("<w:hyperlink><w:r><w:t>a</w:t><w:br/></w:r></w:hyperlink>" + run("b") + "<w:r><w:br/></w:r>"),
       "a\nb\n\n\n"},
      {"where the last layout broke the page is no break",
       paragraph("<w:r><w:t>kept</w:t><w:lastRenderedPageBreak/><w:t>together</w:t></w:r>"), "kepttogether\n\n"},
      {"a deleted break is gone with its text",
       paragraph(run("kept") + "<w:del><w:r><w:br/><w:delText>gone</w:delText></w:r></w:del>" + run(" too")),
       "kept too\n\n"},
      {"tabs of both kinds", paragraph("<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:ptab w:alignment=\"right\"/></w:r>"),
       "a\tb\t\n\n"},
  };
  for (const TextCase& c : cases) expectText(c);
}

// Runs the reader's output through the drafting step, because a lost break does its harm there:
// the second question would no longer begin a line of its own.
TEST(DocxText, QuestionsKeptApartByLineBreaksDraftAsQuestionsOfTheirOwn) {
  // Read as "Passage text.", a blank line, then the two questions on neighbouring lines. Only the
  // w:br parts them, since both sit in one run of one paragraph.
  std::string body = paragraph(run("Passage text.")) +
                     paragraph("<w:r><w:t>1. Where is the library?</w:t><w:br/><w:t>2. When does it open?</w:t></w:r>");
  Result<DocxText> read = docxText(docxFile(body));
  ASSERT_TRUE(read.ok()) << read.failure().message;
  Result<Json> draft = draftSection(read.value().text, "reading");
  ASSERT_TRUE(draft.ok()) << draft.failure().message;
  const Json& groups = draft.value()["reading"]["paper"]["parts"][0]["groups"];
  // Asserted rather than expected, since the checks below index both groups.
  ASSERT_EQ(groups.size(), 2u) << draft.value().dump();
  EXPECT_EQ(groups[0]["questions"][0]["prompt"], "Where is the library?");
  EXPECT_EQ(groups[1]["questions"][0]["prompt"], "When does it open?");
}

// A text box as word processors write it: the shape in the choice, the
// same text again as the older picture markup in the fallback.
std::string textBox(const std::string& choiceText, const std::string& fallbackText) {
  // The result is a complete run, so callers set it beside run() inside paragraph(). The two texts
  // are separate so that a case can show which branch was read; where they are equal, reading both
  // would show as a doubled text.
  return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><a:graphic><a:graphicData>"
         "<wps:wsp><wps:txbx><w:txbxContent>" +
         paragraph(run(choiceText)) +
         "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
         "<mc:Fallback><w:pict><v:shape><v:textbox><w:txbxContent>" +
         paragraph(run(fallbackText)) +
         "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback>"
         "</mc:AlternateContent></w:r>";
}

// A box's paragraphs end in their own blank lines, and the paragraph that anchors the box then
// ends in another. A box alone thus gives "Questions 1-5\n\n" and "\n\n". Words before the box are
// closed off first, so "Before", "boxed" and "after" come out as three paragraphs in that order.
TEST(DocxText, TextBoxesAreReadOnceWhereTheyStand) {
  // The case of alternatives between paragraphs has no anchoring paragraph, so "chosen" is
  // followed by one blank line, not two. A picture without a text box leaves just the line feeds
  // of the paragraph around it.
  const TextCase cases[] = {
      {"alone in its paragraph", paragraph(textBox("Questions 1-5", "Questions 1-5")), "Questions 1-5\n\n\n\n"},
      {"the choice, not the fallback", paragraph(textBox("new markup", "old markup")), "new markup\n\n\n\n"},
      {"between the anchoring paragraph's words",
       paragraph(run("Before") + textBox("boxed", "boxed") + run("after")) + paragraph(run("Next")),
       "Before\n\nboxed\n\nafter\n\nNext\n\n"},
      {"two boxes side by side", paragraph(textBox("one", "one") + textBox("two", "two")), "one\n\ntwo\n\n\n\n"},
      {"only the older markup",
       paragraph("<w:r><w:pict><v:shape><v:textbox><w:txbxContent>" + paragraph(run("first")) +
                 paragraph(run("second")) + "</w:txbxContent></v:textbox></v:shape></w:pict></w:r>"),
       "first\n\nsecond\n\n\n\n"},
      {"a table in a box",
       paragraph("<w:r><w:pict><v:shape><v:textbox><w:txbxContent><w:tbl><w:tr><w:tc>" + paragraph(run("cell")) +
                 "</w:tc></w:tr></w:tbl></w:txbxContent></v:textbox></v:shape></w:pict></w:r>"),
       "cell\n\n\n\n"},
      {"alternatives between paragraphs",
       "<mc:AlternateContent><mc:Choice Requires=\"w14\">" + paragraph(run("chosen")) + "</mc:Choice><mc:Fallback>" +
           paragraph(run("fallback")) + "</mc:Fallback></mc:AlternateContent>",
       "chosen\n\n"},
      {"a picture holds no text", paragraph("<w:r><w:drawing><wp:inline><a:graphic/></wp:inline></w:drawing></w:r>"),
       "\n\n"},
  };
  for (const TextCase& c : cases) expectText(c);
}

// The code is written as given, without a check, so that cases can pass text that is no
// hexadecimal number, or none at all.
std::string symbol(const std::string& font, const std::string& code) {
  return "<w:r><w:sym w:font=\"" + font + "\" w:char=\"" + code + "\"/></w:r>";
}
// The first argument is the raw attribute list of w:rFonts, which lets a case name the font for
// ascii, for hAnsi or for both. The text is not escaped here, so it must hold no markup
// characters.
std::string symbolRun(const std::string& fonts, const std::string& text) {
  return "<w:r><w:rPr><w:rFonts " + fonts + "/></w:rPr><w:t>" + text + "</w:t></w:r>";
}

// In the Symbol font a code counts with or without the private-use offset F000: F0B7 gives the
// bullet and plain D6 the square root. The font's name and the hexadecimal digits match in either
// case. Ordinary text in that font is mapped too, so "a+b=p" turns into alpha, plus, beta, equals,
// pi.
TEST(DocxText, SymbolsAndSymbolFontTextBecomeTheirUnicodeCharacters) {
  // Codes that name no character are dropped without a message: "zz" is not hexadecimal, D800 is
  // half of a surrogate pair, 0007 is a control character, and 1234567 lies beyond the last code
  // point, 10FFFF. The mapping stays with the Symbol font: a Wingdings code and a private-use
  // character in Calibri come through unchanged.
  const TextCase cases[] = {
      {"symbols by code", paragraph(symbol("Symbol", "F0B7") + symbol("Symbol", "f061") + symbol("SYMBOL", "D6")),
       "\xE2\x80\xA2\xCE\xB1\xE2\x88\x9A\n\n"},  // bullet, alpha, square root
      {"a symbol of a text font is the character it names", paragraph(symbol("Times New Roman", "00E9")),
       "\xC3\xA9\n\n"},
      {"a dingbat keeps its code", paragraph(symbol("Wingdings", "F0FC")), "\xEF\x83\xBC\n\n"},
      {"codes that name no character",
       paragraph(symbol("Symbol", "zz") + symbol("Symbol", "") + symbol("Arial", "D800") + symbol("Arial", "0007") +
                 symbol("Arial", "1234567")),
       "\n\n"},
      {"plain codes in a Symbol font run", paragraph(symbolRun("w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"", "a+b=p")),
       "\xCE\xB1+\xCE\xB2=\xCF\x80\n\n"},
      {"private-use codes in a Symbol font run",
       paragraph(symbolRun("w:hAnsi=\"Symbol\"", "\xEF\x81\xA4\xEF\x82\xB3 \xEF\x81\xB7")),  // U+F064 U+F0B3 U+F077
       "\xCE\xB4\xE2\x89\xA5 \xCF\x89\n\n"},
      {"Unicode text in the Symbol font stays as it is", paragraph(symbolRun("w:ascii=\"Symbol\"", "\xCE\xA9")),
       "\xCE\xA9\n\n"},
      {"private-use codes in another font stay as they are",
       paragraph(symbolRun("w:ascii=\"Calibri\"", "\xEF\x81\xA4")) + paragraph(run("a")), "\xEF\x81\xA4\n\na\n\n"},
  };
  for (const TextCase& c : cases) expectText(c);
}

// Builds a notes or comments part: first up to two separator entries, then the given count of
// entries with text. The separators take the ids -1 and 0 and the others start at 1, so no id
// occurs twice.
std::string notes(const std::string& root, const std::string& element, int separators, int count) {
  std::string content;
  // The number works as a threshold: 1 writes the separator alone, 2 adds the continuation
  // separator below, and 0 suits comments, which have neither.
  if (separators > 0)
    content += "<w:" + element + " w:type=\"separator\" w:id=\"-1\">" + paragraph("") + "</w:" + element + ">";
  if (separators > 1) {
    content +=
        "<w:" + element + " w:type=\"continuationSeparator\" w:id=\"0\">" + paragraph("") + "</w:" + element + ">";
  }
  // These entries carry no w:type and do hold text, which sets them apart from the separators that
  // must not be counted.
  for (int i = 1; i <= count; ++i) {
    content += "<w:" + element + " w:id=\"" + std::to_string(i) + "\">" + paragraph(run("Note " + std::to_string(i))) +
               "</w:" + element + ">";
  }
  return testing::wordPart(root, content);
}

// Takes pairs in a vector rather than a map, because one type may occur several times, as the two
// header entries below do. The first of each pair is only the last piece of the type's address;
// the target is written as given, so cases can try absolute and relative paths.
std::string relationships(const std::vector<std::pair<std::string, std::string>>& typeAndTarget) {
  std::string out = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  int id = 1;
  for (const auto& [type, target] : typeAndTarget) {
    out += "<Relationship Id=\"rId" + std::to_string(id++) +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type + "\" Target=\"" +
           target + "\"/>";
  }
  return out + "</Relationships>";
}

// These parts add nothing to the text; they only give messages. The messages come in a fixed
// order, footnotes, endnotes, headers, footers, comments, whatever the order in the package, and a
// count of one takes the singular. A header or footer without text is not counted.
TEST(DocxText, NotesHeadersFootersAndCommentsThatWereNotReadAreCounted) {
  // Serves as a footer too in some cases below, although its root is that of a header: a part's
  // kind comes from its usual name or its relationship, not from its root element.
  const std::string header = testing::wordPart("hdr", paragraph(run("Page header")));
  const std::string emptyHeader = testing::wordPart("hdr", paragraph(""));
  struct Case {
    std::string name;
    std::vector<RawEntry> parts;
    std::vector<std::string> messages;
  };
  // In the relationships case, targets resolve against word/: "/word/top.xml" and "./top.xml" are
  // one part and count as one header, and "../bottom.xml" lies at the package root. A target that
  // is missing gives no message, nor do header1.xml and comments.xml, which no relationship names.
  // The usual names count only where the relationships are absent or cannot be read.
  const Case cases[] = {
      {"twelve footnotes beside their separators",
       {{"word/footnotes.xml", notes("footnotes", "footnote", 2, 12)}},
       {"12 footnotes were not read."}},
      {"one endnote", {{"word/endnotes.xml", notes("endnotes", "endnote", 2, 1)}}, {"1 endnote was not read."}},
      {"separators alone are no notes",
       {{"word/footnotes.xml", notes("footnotes", "footnote", 2, 0)},
        {"word/endnotes.xml", notes("endnotes", "endnote", 1, 0)}},
       {}},
      {"headers and footers that hold text",
       {{"word/header1.xml", header},
        {"word/header2.xml", emptyHeader},
        {"word/header3.xml", header},
        {"word/footer1.xml", testing::wordPart("ftr", paragraph(run("Page footer")))},
        {"word/footer2.xml", testing::wordPart("ftr", paragraph(""))}},
       {"2 headers were not read.", "1 footer was not read."}},
      {"comments", {{"word/comments.xml", notes("comments", "comment", 0, 2)}}, {"2 comments were not read."}},
      {"every kind, in one order",
       {{"word/comments.xml", notes("comments", "comment", 0, 1)},
        {"word/footer1.xml", header},
        {"word/header1.xml", header},
        {"word/endnotes.xml", notes("endnotes", "endnote", 0, 3)},
        {"word/footnotes.xml", notes("footnotes", "footnote", 0, 1)}},
       {"1 footnote was not read.", "3 endnotes were not read.", "1 header was not read.", "1 footer was not read.",
        "1 comment was not read."}},
      {"the parts the relationships name, and those alone",
       {{"word/_rels/document.xml.rels", relationships({{"footnotes", "notes/fn.xml"},
                                                        {"header", "/word/top.xml"},
                                                        {"header", "./top.xml"},
                                                        {"footer", "../bottom.xml"},
                                                        {"comments", "missing.xml"}})},
        {"word/notes/fn.xml", notes("footnotes", "footnote", 2, 4)},
        {"word/top.xml", header},
        {"bottom.xml", header},
        {"word/header1.xml", header},
        {"word/comments.xml", notes("comments", "comment", 0, 2)}},
       {"4 footnotes were not read.", "1 header was not read.", "1 footer was not read."}},
      {"a damaged part is no count",
       {{"word/footnotes.xml", "<w:footnotes><w:footnote>"}, {"word/endnotes.xml", notes("endnotes", "endnote", 0, 2)}},
       {"The footnotes were not read.", "2 endnotes were not read."}},
      {"unreadable relationships: the usual names",
       {{"word/_rels/document.xml.rels", "<Relationships"}, {"word/comments.xml", notes("comments", "comment", 0, 1)}},
       {"1 comment was not read."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The embedded w:altChunk gives a message of its own in each case, so the counts are tested
    // beside another message and not only alone.
    Result<DocxText> read =
        docxText(docxFile(paragraph(run("Body")) + "<w:altChunk r:id=\"x\"/>", "word/document.xml", c.parts));
    ASSERT_TRUE(read.ok()) << read.failure().message;
    EXPECT_EQ(read.value().text, "Body\n\n");
    // What was left out of the body comes before the parts beside it, so this message heads the
    // list even when the case expects no others.
    std::vector<std::string> messages = {"Embedded content from another file was not read."};
    messages.insert(messages.end(), c.messages.begin(), c.messages.end());
    EXPECT_EQ(read.value().messages, messages);
  }
}

// A compound file as the word processor writes one: the signature, and the
// names of its streams in UTF-16LE in a directory further on.
std::string compoundFile(const std::vector<std::string>& streams) {
  // The signature has no zero byte, so a plain literal holds it whole. Padding to 512 bytes puts
  // the first directory entry right after the header.
  std::string bytes = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  bytes.resize(512, '\0');
  for (const std::string& name : streams) {
    std::string entry;
    // A zero byte after each character makes UTF-16LE of ASCII names, and of those alone.
    for (char c : name) {
      entry += c;
      entry += '\0';
    }
    // Entries are 128 bytes each, so three names start at 512, 640 and 768 and the file ends at
    // 896. The rest of an entry stays zero: the file carries names and no streams.
    entry.resize(128, '\0');
    bytes += entry;
  }
  return bytes;
}

// The two compound files differ only in their stream names, so those names alone must tell a
// protected document from an older one.
TEST(DocxText, RefusalsAreOneShortLine) {
  // Far longer than a message may quote: the refusal keeps 77 characters and an ellipsis of three
  // bytes, 80 bytes in all. The line feed and second line after the name must not reach the
  // message either.
  std::string longName(3000, 'x');
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"protected", compoundFile({"Root Entry", "EncryptionInfo", "EncryptedPackage"}),
       "The DOCX document is protected by a password. Remove the protection and import it again."},
      {"an older Word document", compoundFile({"Root Entry", "WordDocument", "1Table"}),
       "The DOCX file could not be read: it is an older Word or Office document, not a DOCX; save it as DOCX and "
       "import it again."},
      {"a main part of a very long name",
       docxFile(paragraph(""), "word/document.xml",
                {{"_rels/.rels", "<Relationships><Relationship Type=\"x/officeDocument\" Target=\"" + longName +
                                     "\n second line\"/></Relationships>"}}),
       "The DOCX file has no " + std::string(77, 'x') + "\xE2\x80\xA6."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<DocxText> read = docxText(c.bytes);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().message, c.message);
  }
}

}  // namespace
}  // namespace tavrin::import
