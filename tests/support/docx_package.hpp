/*
 * Assembles small DOCX archives as strings for tests: runs go into paragraphs, paragraphs into a
 * body, and docxFile wraps the body in a main part and zips it. Text and markup are inserted as
 * given, without escaping, so a caller must write `&amp;` for an ampersand unless broken XML is
 * wanted.
 */
#pragma once

#include <string>
#include <vector>

#include "tests/support/raw_zip.hpp"

namespace tavrin::testing {

inline const std::string kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// The namespaces a word processor declares on its parts' root elements.
inline std::string wordNamespaces() {
  return "xmlns:w=\"" + kWordNamespace +
         "\" xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
         " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
         " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
         " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
         " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
         " xmlns:v=\"urn:schemas-microsoft-com:vml\""
         " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
}

// A part of the main namespace: `root` holding `content`.
inline std::string wordPart(const std::string& root, const std::string& content) {
  // Declaring the prefixes on the root lets `content` use w:, m:, wp: and the others without
  // declaring them again.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:" + root + " " + wordNamespaces() + ">" +
         content + "</w:" + root + ">";
}

inline std::string docxParagraph(const std::string& runs) { return "<w:p>" + runs + "</w:p>"; }
inline std::string docxRun(const std::string& text) {
  // Without the preserve attribute, a reader may drop spaces at the edges of a run, joining words
  // split across two runs.
  return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// A DOCX archive whose main part holds `body`, with any other parts after it.
inline std::string docxFile(const std::string& body, const std::string& documentName = "word/document.xml",
                            const std::vector<RawEntry>& others = {}) {
  std::vector<RawEntry> entries = {
      {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {documentName, wordPart("document", "<w:body>" + body + "<w:sectPr/></w:body>")}};
  // Other parts keep their order, and a repeated name is not filtered out here.
  entries.insert(entries.end(), others.begin(), others.end());
  return rawZip(entries);
}

}  // namespace tavrin::testing
