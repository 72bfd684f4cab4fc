#pragma once

#include <string_view>

namespace tavrin::import {

// True for the font whose characters a document stores by their place in
// the Symbol font's own encoding rather than as Unicode (the name as the
// document writes it, in any case).
bool isSymbolFont(std::string_view fontName);

// The Unicode character of a character written in the Symbol font: its code
// in the font's encoding (0x20-0xFF), or that code moved into the private
// use range at U+F000 as word processors store it. A character outside
// both ranges, or one the encoding leaves unassigned, is returned as it is.
char32_t symbolFontCharacter(char32_t c);

}  // namespace tavrin::import
