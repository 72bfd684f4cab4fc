#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tavrin::testing {

// One run of text drawn at a point of the page, in points from the lower left.
struct PdfText {
  double x = 72;
  double y = 720;
  std::string text;  // Latin-1 within the standard font's encoding
};

// A page: its text in the order the page draws it, and optionally a picture
// (a page of a scanned book holds nothing else).
struct PdfPage {
  std::vector<PdfText> texts;
  bool picture = false;
  // Further drawing operators, such as a filled rectangle a crop must find.
  std::string drawing;
  double width = 612;
  double height = 792;
  int rotate = 0;  // the page's own turn, in degrees
};

// A whole PDF file of `objects` (object n is objects[n - 1]) whose catalog
// is object `catalog`, with exact cross-reference offsets.
inline std::string pdfFromObjects(const std::vector<std::string>& objects, std::size_t catalog) {
  std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t n = 1; n <= objects.size(); ++n) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(n) + " 0 obj\n" + objects[n - 1] + "\nendobj\n";
  }
  std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " + std::to_string(catalog) +
         " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A small, complete PDF with the standard Helvetica font: what a test needs
// to know a page's text for certain, written with exact cross-reference offsets.
inline std::string pdfDocument(const std::vector<PdfPage>& pages) {
  std::vector<std::string> objects;  // object n is objects[n - 1]
  auto add = [&objects](std::string body) {
    objects.push_back(std::move(body));
    return objects.size();
  };
  auto escaped = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '(' || c == ')' || c == '\\') out += '\\';
      out += c;
    }
    return out;
  };
  auto number = [](double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return std::string(buffer);
  };
  std::size_t catalog = add("");
  std::size_t tree = add("");
  std::size_t font = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::string picture = "\x00\xff\xff\x00";
  std::size_t image =
      add("<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
          "/BitsPerComponent 8 /Length 4 >>\nstream\n" +
          std::string(picture.data(), 4) + "\nendstream");
  std::string kids;
  for (const PdfPage& page : pages) {
    std::string content;
    if (page.picture) content += "q 468 0 0 648 72 72 cm /Im1 Do Q\n";
    content += page.drawing;
    for (const PdfText& text : page.texts) {
      content += "BT /F1 11 Tf " + number(text.x) + " " + number(text.y) + " Td (" + escaped(text.text) + ") Tj ET\n";
    }
    std::size_t stream = add("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    std::size_t leaf =
        add("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /Rotate " + std::to_string(page.rotate) +
            " /MediaBox [0 0 " + number(page.width) + " " + number(page.height) + "] /Resources << /Font << /F1 " +
            std::to_string(font) + " 0 R >> /XObject << /Im1 " + std::to_string(image) + " 0 R >> >> /Contents " +
            std::to_string(stream) + " 0 R >>");
    kids += std::to_string(leaf) + " 0 R ";
  }
  objects[catalog - 1] = "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>";
  objects[tree - 1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";

  return pdfFromObjects(objects, catalog);
}

// A drawing bomb: one page that draws form `depth`, each form drawing the one
// below it `copies` times and the lowest a word, so the page draws the word
// copies^depth times from a file of a few kilobytes. Reading its text or
// drawing it takes as long as the reader is let run, and its words pile up
// in the text reader's memory meanwhile.
inline std::string pdfDrawingBomb(int depth = 12, int copies = 10) {
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "",
                                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  auto form = [&](const std::string& content, const std::string& resources) {
    objects.push_back("<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> " +
                      resources + " >> /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");
    return objects.size();
  };
  std::size_t lowest = form("BT /F1 11 Tf 72 700 Td (bomb) Tj ET", "");
  for (int level = 1; level <= depth; ++level) {
    std::string content;
    for (int copy = 0; copy < copies; ++copy) content += "/X Do ";
    lowest = form(content, "/XObject << /X " + std::to_string(lowest) + " 0 R >>");
  }
  std::string content = "/X Do";
  objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /X " +
               std::to_string(lowest) + " 0 R >> >> /Contents " + std::to_string(objects.size()) + " 0 R >>";
  return pdfFromObjects(objects, 1);
}

// Lines of text from the top of a page down, one run per line, in one column.
inline PdfPage pdfColumnPage(const std::vector<std::string>& lines, double x = 72) {
  PdfPage page;
  double y = 740;
  for (const std::string& line : lines) {
    page.texts.push_back({x, y, line});
    y -= 14;
  }
  return page;
}

}  // namespace tavrin::testing
