/*
 * Finds elements by local name, so a text search works under whichever prefix a document uses.
 */
#include "core/import/docx_xml.hpp"

namespace tavrin::import {

std::string_view xmlLocalName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  std::size_t colon = name.find(':');
  // The result is a view into the node's own name, valid only while the document lives.
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool holdsRunText(const pugi::xml_node& node) {
  return node.find_node([](const pugi::xml_node& n) {
    return xmlLocalName(n) == "t" && !std::string_view(n.child_value()).empty();
  }) != nullptr;
}

}  // namespace tavrin::import
