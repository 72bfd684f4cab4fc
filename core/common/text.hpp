#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::text {

// White space in the sense of the documents' regular expressions: ASCII
// blanks and line terminators, no-break space, every Unicode space separator,
// the line and paragraph separators and the byte-order mark.
bool isSpace(char32_t c);

// Removes that white space from both ends.
std::string_view trim(std::string_view s);

// True when the text holds nothing but white space (or nothing at all).
bool isBlank(std::string_view s);

// The lines of a text field, split at each "\n" (so "" is one empty line,
// and a final "\n" ends with an empty line), viewing the text.
std::vector<std::string_view> lines(std::string_view s);

// Replaces every run of that white space by one ASCII blank and removes it
// from both ends. Other bytes, malformed UTF-8 included, are kept as they are.
std::string collapseSpace(std::string_view s);

// Lower-cases with the root locale's full case mapping, so the result never
// depends on the user's language settings. Malformed UTF-8 is kept as it is.
std::string toLower(std::string_view s);

// Decodes one UTF-8 sequence at `pos`, advancing it; malformed bytes decode as
// U+FFFD one byte at a time so that scanning always makes progress.
char32_t decodeUtf8(std::string_view s, size_t& pos);

bool isValidUtf8(std::string_view s);

// Appends the UTF-8 bytes of a code point of U+10FFFF or below.
inline void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The text with every malformed UTF-8 byte replaced by U+FFFD, as decodeUtf8
// reads it; well-formed text comes back unchanged.
std::string wellFormedUtf8(std::string_view s);

// The first line of `s` that is not blank, trimmed, without a final full
// stop and made well-formed UTF-8, for a message that quotes another
// program's words inside a sentence of ours: one longer than `limit` bytes is
// cut at a character boundary and ends with "…", the whole within `limit`.
std::string firstLine(std::string_view s, std::size_t limit);

// The length of the well-formed UTF-8 sequence of a code point that begins
// at `pos` with a byte of 0x80 or more: 2 to 4, or 0 when it is malformed (an
// overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t multibyteLength(std::string_view s, std::size_t pos);

}  // namespace tavrin::text
