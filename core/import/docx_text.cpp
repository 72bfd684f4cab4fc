#include "core/import/docx_text.hpp"

#include <algorithm>
#include <pugixml.hpp>
#include <string>

#include "core/import/zip_input.hpp"

namespace tavrin::import {

namespace {

constexpr std::string_view kDefaultDocumentPart = "word/document.xml";
constexpr std::string_view kOfficeDocumentType = "/officeDocument";
// Deeper than any document a word processor writes (tables in tables in
// tables), and shallow enough that walking it never runs out of stack.
constexpr int kMaxDepth = 256;

// Element names without their prefix: documents bind the main namespace to
// "w" by custom only, and the readers that matter agree on local names.
std::string_view localName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool holdsText(const pugi::xml_node& node) {
  return node.find_node([](const pugi::xml_node& n) {
    return localName(n) == "t" && !std::string_view(n.child_value()).empty();
  }) != nullptr;
}

bool anyOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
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
      std::string_view name = localName(child);
      if (name == "p") {
        if (!inline_(child, depth + 1)) return false;
        out_.text += "\n\n";
      } else if (anyOf(name, {"tbl", "tr", "tc", "sdt", "sdtContent", "customXml", "ins", "moveTo", "Fallback"})) {
        if (!block(child, depth + 1)) return false;
      } else if (name == "AlternateContent") {
        // One choice is enough; the fallback is the one every reader understands.
        if (!block(child.find_child([](const pugi::xml_node& n) { return localName(n) == "Fallback"; }), depth + 1))
          return false;
      } else if (name == "altChunk") {
        note("Embedded content from another file was not read.");
      }
    }
    return true;
  }

  // The runs of one paragraph, and what groups runs: links, revisions, fields.
  bool inline_(const pugi::xml_node& node, int depth) {
    if (depth > kMaxDepth) return false;
    for (const pugi::xml_node& child : node.children()) {
      std::string_view name = localName(child);
      if (name == "t") {
        out_.text += child.child_value();
      } else if (name == "tab") {
        out_.text += '\t';
      } else if (name == "noBreakHyphen") {
        out_.text += '-';
      } else if (anyOf(name, {"r", "hyperlink", "ins", "moveTo", "smartTag", "sdt", "sdtContent", "customXml",
                              "fldSimple", "dir", "bdo"})) {
        if (!inline_(child, depth + 1)) return false;
      } else if (anyOf(name, {"drawing", "pict", "object", "AlternateContent"})) {
        if (holdsText(child)) note("Text inside a text box or shape was not read.");
      } else if (anyOf(name, {"oMath", "oMathPara"})) {
        note("An equation was not read.");
      }
      // Properties (whose tab stops are no tabs), deleted text, field
      // instructions, breaks and marks give no text.
    }
    return true;
  }

  DocxText out_;
};

Result<std::string> expandPart(ZipInput& archive, std::string_view name) {
  const ZipEntry* entry = archive.find(name);
  if (entry == nullptr) return Failure::error("The DOCX file has no " + std::string(name) + ".");
  if (entry->declaredSize > kMaxDocxDocumentBytes) {
    return Failure::error("The DOCX document's text is larger than 200 MB and was not read.");
  }
  if (entry->unreadable) return Failure::error("The DOCX file could not be read: " + *entry->unreadable + ".");
  Result<std::string> expanded = archive.expand(*entry);
  if (!expanded.ok()) return Failure::error("The DOCX file could not be read: " + expanded.failure().message + ".");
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

}  // namespace

Result<DocxText> docxText(std::string_view bytes) {
  Result<ZipInput> opened = ZipInput::open(bytes);
  if (!opened.ok()) {
    return Failure::error("The DOCX file could not be read: it is damaged or not a DOCX document (" +
                          opened.failure().message + ").");
  }
  ZipInput archive = std::move(opened).value();
  std::string xml = TAVRIN_TRY(expandPart(archive, documentPartName(archive)));
  pugi::xml_document document;
  // Blank-only text is kept: a run of one blank between two words is text.
  pugi::xml_parse_result parsed =
      document.load_buffer_inplace(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
  if (!parsed) {
    return Failure::error(std::string("The DOCX document's text is damaged: ") + parsed.description() + " at byte " +
                          std::to_string(parsed.offset) + ".");
  }
  pugi::xml_node body =
      document.document_element().find_child([](const pugi::xml_node& n) { return localName(n) == "body"; });
  if (!body) return Failure::error("The DOCX document has no body.");
  return BodyReader().read(body);
}

}  // namespace tavrin::import
