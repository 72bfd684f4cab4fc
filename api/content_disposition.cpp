/*
 * Builds the header value in two passes over the same name: by decoded character for the plain
 * fallback, by byte for the extended form. "é.pdf" gives "_.pdf" and "%C3%A9.pdf".
 */
#include "api/content_disposition.hpp"

#include "core/common/text.hpp"

namespace tavrin::api {

namespace {

// RFC 5987's attr-char: what may stand unescaped in an extended value.
bool isAttrChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  for (char allowed : std::string_view("!#$&+-.^_`|~"))
    if (c == static_cast<unsigned char>(allowed)) return true;
  return false;
}

}  // namespace

std::string attachmentDisposition(std::string_view fileName) {
  std::string fallback;
  // decodeUtf8 moves `at` past the character it reads, which is what ends this loop.
  for (std::size_t at = 0; at < fileName.size();) {
    char32_t c = text::decodeUtf8(fileName, at);
    fallback += (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') ? static_cast<char>(c) : '_';
  }
  std::string extended;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : fileName) {
    if (isAttrChar(c)) {
      extended += static_cast<char>(c);
      continue;
    }
    extended += '%';
    // High four bits first: 0xC3 becomes "C3".
    extended += kHex[c >> 4];
    extended += kHex[c & 0x0F];
  }
  return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + extended;
}

}  // namespace tavrin::api
