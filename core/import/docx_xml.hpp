#pragma once

#include <pugixml.hpp>
#include <string_view>

namespace tavrin::import {

// An element's name without its prefix: documents bind the main namespace
// to "w" by custom only, and the readers that matter agree on local names.
std::string_view xmlLocalName(const pugi::xml_node& node);

// True when some text element below the node holds any character.
bool holdsRunText(const pugi::xml_node& node);

}  // namespace tavrin::import
