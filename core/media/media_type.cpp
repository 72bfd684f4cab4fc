#include "core/media/media_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace tavrin::media {

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix) { return bytes.starts_with(prefix); }

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view skipSpace(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
  return text;
}

// Skips what may stand before a document's first element: the XML
// declaration and processing instructions, comments and a document type with
// its internal subset. Answers the text from the first element's "<" on, or
// nothing when the prologue never ends.
std::string_view skipPrologue(std::string_view text) {
  for (text = skipSpace(text); text.starts_with("<?") || text.starts_with("<!");) {
    std::size_t end = std::string_view::npos;
    if (text.starts_with("<?")) {
      end = text.find("?>");
      if (end != std::string_view::npos) end += 2;
    } else if (text.starts_with("<!--")) {
      end = text.find("-->", 4);
      if (end != std::string_view::npos) end += 3;
    } else {
      // A document type may hold declarations of its own between brackets,
      // each ending in ">" before the type's own end.
      int depth = 0;
      for (std::size_t i = 2; i < text.size(); ++i) {
        if (text[i] == '[') ++depth;
        if (text[i] == ']') --depth;
        if (text[i] == '>' && depth <= 0) {
          end = i + 1;
          break;
        }
      }
    }
    if (end == std::string_view::npos) return {};
    text = skipSpace(text.substr(end));
  }
  return text;
}

// The first element's local name ("svg" of "<svg:svg " or "<SVG>").
std::string firstElementName(std::string_view element) {
  std::string name;
  for (std::size_t i = 1; i < element.size() && name.size() < 64; ++i) {
    char c = element[i];
    if (isXmlSpace(c) || c == '>' || c == '/') break;
    if (c == ':') {
      name.clear();
      continue;
    }
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

}  // namespace

SniffedContent sniffContent(std::string_view bytes) {
  if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) return SniffedContent::Png;
  if (startsWith(bytes, "\xff\xd8\xff")) return SniffedContent::Jpeg;
  if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) return SniffedContent::Gif;
  if (bytes.size() >= 12 && startsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP") return SniffedContent::Webp;
  // Text in UTF-16 is markup as soon as its first character is "<"; it is
  // never a picture or a recording, so it need not be read further.
  if (startsWith(bytes, std::string_view("\xff\xfe<\0", 4)) || startsWith(bytes, std::string_view("\xfe\xff\0<", 4)))
    return SniffedContent::Markup;
  if (startsWith(bytes, "\xef\xbb\xbf")) bytes.remove_prefix(3);
  std::string_view text = skipSpace(bytes);
  if (!text.starts_with('<')) return SniffedContent::Other;
  std::string_view element = skipPrologue(text);
  return firstElementName(element) == "svg" ? SniffedContent::Svg : SniffedContent::Markup;
}

std::string typeEssence(std::string_view type) {
  std::string_view essence = type.substr(0, type.find(';'));
  while (!essence.empty() && std::isspace(static_cast<unsigned char>(essence.back()))) essence.remove_suffix(1);
  while (!essence.empty() && std::isspace(static_cast<unsigned char>(essence.front()))) essence.remove_prefix(1);
  std::string lowered(essence);
  std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  return lowered;
}

bool isAllowedMediaType(std::string_view essence) {
  // The audio types the recordings check plays and browsers report for the
  // accepted files (.mp3, .m4a, .wav, .webm, .ogg), the recorder's own, and
  // the four picture formats the product shows.
  static constexpr std::array<std::string_view, 19> kAllowed = {
      "audio/mpeg", "audio/mp3",  "audio/mp4",   "audio/x-m4a",    "audio/m4a",  "audio/aac", "audio/x-aac",
      "audio/wav",  "audio/wave", "audio/x-wav", "audio/vnd.wave", "audio/webm", "audio/ogg", "audio/opus",
      "audio/flac", "image/png",  "image/jpeg",  "image/webp",     "image/gif"};
  return std::ranges::find(kAllowed, essence) != kAllowed.end();
}

bool isMarkupType(std::string_view essence) {
  return essence == "text/html" || essence == "text/xml" || essence == "application/xml" || essence == "text/xsl" ||
         essence.ends_with("+xml");
}

}  // namespace tavrin::media
