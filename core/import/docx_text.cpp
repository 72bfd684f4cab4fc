#include "core/import/docx_text.hpp"

#include <algorithm>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>

#include "core/common/text.hpp"
#include "core/import/docx_unread_parts.hpp"
#include "core/import/docx_xml.hpp"
#include "core/import/symbol_font.hpp"
#include "core/import/zip_input.hpp"

namespace tavrin::import {

namespace {

// The longest quotation of a library's own words in one of our messages.
constexpr std::size_t kDetailLength = 160;

constexpr std::string_view kDefaultDocumentPart = "word/document.xml";
constexpr std::string_view kOfficeDocumentType = "/officeDocument";
// Deeper than any document a word processor writes (tables in tables in
// tables), and shallow enough that walking it never runs out of stack.
constexpr int kMaxDepth = 256;
// A protected DOCX is no ZIP archive: the word processor wraps the
// encrypted package in a compound file, as the older binary formats were.
constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// The stream that holds the encrypted package, named in UTF-16LE in the
// compound file's directory.
constexpr std::string_view kEncryptedPackageName =
    std::string_view("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);

bool anyOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

pugi::xml_node childNamed(const pugi::xml_node& node, std::string_view name) {
  return node.find_child([&](const pugi::xml_node& n) { return xmlLocalName(n) == name; });
}

std::string_view attributeNamed(const pugi::xml_node& node, std::string_view name) {
  pugi::xml_attribute found = node.find_attribute([&](const pugi::xml_attribute& a) {
    std::string_view full = a.name();
    std::size_t colon = full.find(':');
    return (colon == std::string_view::npos ? full : full.substr(colon + 1)) == name;
  });
  return found.value();
}

// Of alternative contents, the one the word processor wrote first and reads
// itself: the first choice, else the fallback. Only one is read, as each
// holds the same text again for readers of another version.
pugi::xml_node chosenAlternative(const pugi::xml_node& alternatives) {
  pugi::xml_node choice = childNamed(alternatives, "Choice");
  return choice ? choice : childNamed(alternatives, "Fallback");
}

// True when the run's own properties set its characters in the Symbol font.
bool inSymbolFont(const pugi::xml_node& run) {
  pugi::xml_node fonts = childNamed(childNamed(run, "rPr"), "rFonts");
  return fonts && (isSymbolFont(attributeNamed(fonts, "ascii")) || isSymbolFont(attributeNamed(fonts, "hAnsi")));
}

// A symbol the document names by its font and character code.
std::optional<char32_t> symbolCharacter(const pugi::xml_node& symbol) {
  std::string_view hex = attributeNamed(symbol, "char");
  if (hex.empty() || hex.size() > 6) return std::nullopt;
  char32_t code = 0;
  for (char c : hex) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    code = code * 16 + static_cast<char32_t>(digit);
  }
  if (isSymbolFont(attributeNamed(symbol, "font"))) code = symbolFontCharacter(code);
  if (code < 0x20 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return code;
}

class BodyReader {
 public:
  Result<DocxText> read(const pugi::xml_node& body) {
    if (!block(body, 0)) return Failure::error("The DOCX document is nested too deeply to read.");
    return std::move(out_);
  }

 private:
  void note(std::string message) {
    if (std::find(out_.messages.begin(), out_.messages.end(), message) == out_.messages.end()) {
      out_.messages.push_back(std::move(message));
    }
  }

  // Paragraphs and what holds them: tables, rows, cells, content controls.
  bool block(const pugi::xml_node& node, int depth) {
    if (depth > kMaxDepth) return false;
    for (const pugi::xml_node& child : node.children()) {
      std::string_view name = xmlLocalName(child);
      if (name == "p") {
        paragraphStart_ = out_.text.size();
        if (!inline_(child, depth + 1, false)) return false;
        out_.text += "\n\n";
      } else if (anyOf(name, {"tbl", "tr", "tc", "sdt", "sdtContent", "customXml", "ins", "moveTo"})) {
        if (!block(child, depth + 1)) return false;
      } else if (name == "AlternateContent") {
        if (!block(chosenAlternative(child), depth + 1)) return false;
      } else if (name == "altChunk") {
        note("Embedded content from another file was not read.");
      }
    }
    return true;
  }

  // The runs of one paragraph, and what groups runs: links, revisions,
  // fields. `symbol` is true inside a run set in the Symbol font.
  bool inline_(const pugi::xml_node& node, int depth, bool symbol) {
    if (depth > kMaxDepth) return false;
    for (const pugi::xml_node& child : node.children()) {
      std::string_view name = xmlLocalName(child);
      if (name == "t") {
        characters(child.child_value(), symbol);
      } else if (name == "tab" || name == "ptab") {
        out_.text += '\t';
      } else if (name == "br" || name == "cr") {
        // A line, column or page break the author typed keeps the words on
        // either side apart, as it does on the page.
        out_.text += '\n';
      } else if (name == "noBreakHyphen") {
        out_.text += '-';
      } else if (name == "sym") {
        if (std::optional<char32_t> c = symbolCharacter(child)) text::appendUtf8(out_.text, *c);
      } else if (name == "r") {
        if (!inline_(child, depth + 1, inSymbolFont(child))) return false;
      } else if (anyOf(name, {"hyperlink", "ins", "moveTo", "smartTag", "sdt", "sdtContent", "customXml", "fldSimple",
                              "dir", "bdo"})) {
        if (!inline_(child, depth + 1, symbol)) return false;
      } else if (name == "AlternateContent") {
        if (!inline_(chosenAlternative(child), depth + 1, symbol)) return false;
      } else if (anyOf(name, {"drawing", "pict", "object"})) {
        if (!shape(child, depth + 1)) return false;
      } else if (anyOf(name, {"oMath", "oMathPara"})) {
        note("An equation was not read.");
      }
      // Properties (whose tab stops are no tabs), deleted text, field
      // instructions and marks give no text.
    }
    return true;
  }

  void characters(std::string_view value, bool symbol) {
    if (!symbol) {
      out_.text += value;
      return;
    }
    for (std::size_t pos = 0; pos < value.size();)
      text::appendUtf8(out_.text, symbolFontCharacter(text::decodeUtf8(value, pos)));
  }

  // A drawing or picture: the paragraphs of its text boxes are read where
  // the shape stands, each as a paragraph of its own, so text of the
  // anchoring paragraph before it is ended as one first.
  bool shape(const pugi::xml_node& node, int depth) {
    if (depth > kMaxDepth) return false;
    for (const pugi::xml_node& child : node.children()) {
      std::string_view name = xmlLocalName(child);
      if (name == "txbxContent") {
        if (out_.text.size() > paragraphStart_) out_.text += "\n\n";
        std::size_t anchorStart = paragraphStart_;
        if (!block(child, depth + 1)) return false;
        // What follows the shape in the anchoring paragraph starts afresh.
        paragraphStart_ = std::max(anchorStart, out_.text.size());
      } else if (name == "AlternateContent") {
        if (!shape(chosenAlternative(child), depth + 1)) return false;
      } else if ((name == "t" && !std::string_view(child.child_value()).empty()) ||
                 (name == "textpath" && !std::string_view(child.attribute("string").value()).empty())) {
        note("Text inside a shape was not read.");
      } else if (!shape(child, depth + 1)) {
        return false;
      }
    }
    return true;
  }

  DocxText out_;
  // Where the text of the paragraph being read began.
  std::size_t paragraphStart_ = 0;
};

Result<std::string> expandPart(ZipInput& archive, std::string_view name) {
  const ZipEntry* entry = archive.find(name);
  if (entry == nullptr) return Failure::error("The DOCX file has no " + text::firstLine(name, 80) + ".");
  if (entry->declaredSize > kMaxDocxDocumentBytes) {
    return Failure::error("The DOCX document's text is larger than 200 MB and was not read.");
  }
  if (entry->unreadable)
    return Failure::error("The DOCX file could not be read: " + text::firstLine(*entry->unreadable, kDetailLength) +
                          ".");
  Result<std::string> expanded = archive.expand(*entry);
  if (!expanded.ok()) {
    return Failure::error(
        "The DOCX file could not be read: " + text::firstLine(expanded.failure().message, kDetailLength) + ".");
  }
  return expanded;
}

// The main document part the package's relationships name, else the usual one.
std::string documentPartName(ZipInput& archive) {
  const ZipEntry* relationships = archive.find("_rels/.rels");
  if (relationships == nullptr || relationships->declaredSize > 1'048'576 || relationships->unreadable) {
    return std::string(kDefaultDocumentPart);
  }
  Result<std::string> text = archive.expand(*relationships);
  pugi::xml_document document;
  if (!text.ok() || !document.load_buffer(text.value().data(), text.value().size())) {
    return std::string(kDefaultDocumentPart);
  }
  for (const pugi::xml_node& relationship : document.document_element().children()) {
    std::string_view type = relationship.attribute("Type").value();
    std::string_view target = relationship.attribute("Target").value();
    if (type.size() >= kOfficeDocumentType.size() &&
        type.substr(type.size() - kOfficeDocumentType.size()) == kOfficeDocumentType && !target.empty()) {
      while (!target.empty() && target.front() == '/') target.remove_prefix(1);
      return std::string(target);
    }
  }
  return std::string(kDefaultDocumentPart);
}

// Bytes that are a compound file rather than an archive: a protected DOCX,
// or a document in one of the older binary formats.
Failure compoundFileFailure(std::string_view bytes) {
  if (bytes.find(kEncryptedPackageName) != std::string_view::npos) {
    return Failure::error("The DOCX document is protected by a password. Remove the protection and import it again.");
  }
  return Failure::error(
      "The DOCX file could not be read: it is an older Word or Office document, not a DOCX; save it as DOCX and "
      "import it again.");
}

}  // namespace

Result<DocxText> docxText(std::string_view bytes) {
  if (bytes.starts_with(kCompoundFileSignature)) return compoundFileFailure(bytes);
  Result<ZipInput> opened = ZipInput::open(bytes);
  if (!opened.ok()) {
    return Failure::error("The DOCX file could not be read: it is damaged or not a DOCX document (" +
                          text::firstLine(opened.failure().message, kDetailLength) + ").");
  }
  ZipInput archive = std::move(opened).value();
  std::string partName = documentPartName(archive);
  std::string xml = TAVRIN_TRY(expandPart(archive, partName));
  pugi::xml_document document;
  // Blank-only text is kept: a run of one blank between two words is text.
  pugi::xml_parse_result parsed =
      document.load_buffer_inplace(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
  if (!parsed) {
    return Failure::error(
        "The DOCX document's text is damaged: " + text::firstLine(parsed.description(), kDetailLength) + " at byte " +
        std::to_string(parsed.offset) + ".");
  }
  pugi::xml_node body = childNamed(document.document_element(), "body");
  if (!body) return Failure::error("The DOCX document has no body.");
  DocxText read = TAVRIN_TRY(BodyReader().read(body));
  for (std::string& message : unreadPartMessages(archive, partName)) read.messages.push_back(std::move(message));
  return read;
}

}  // namespace tavrin::import
