#pragma once

#include <string>
#include <string_view>

namespace tavrin::media {

// The type under which bytes no page may run are stored and answered: a
// browser offers them for download and never shows them as a page.
inline constexpr std::string_view kOpaqueType = "application/octet-stream";

// What a medium's first bytes show it to be, whatever type it was declared
// under. Markup is any document that begins with an element (HTML, XHTML,
// XML), Svg the one kind of markup the engine can turn into a picture.
enum class SniffedContent { Png, Jpeg, Gif, Webp, Svg, Markup, Other };

SniffedContent sniffContent(std::string_view bytes);

// The type without its parameters, in lower case: "image/png" of
// "Image/PNG; charset=x".
std::string typeEssence(std::string_view type);

// The recordings and pictures the product plays and shows. Nothing of these
// types can run script when a browser opens it.
bool isAllowedMediaType(std::string_view essence);

// Types a browser renders as a document that may run script: HTML, XHTML,
// SVG and every other XML.
bool isMarkupType(std::string_view essence);

}  // namespace tavrin::media
