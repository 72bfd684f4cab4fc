#pragma once

#include <string_view>

#include "core/common/result.hpp"
#include "core/media/media_blob.hpp"

namespace tavrin::media {

// The one rule for the type of every medium the engine stores or hands to a
// page, judged by its declared type and by its own first bytes
// (docs/stored-media.md has it as a table):
//
// - An SVG (declared image/svg+xml, or its bytes an SVG document) is stored
//   as a PNG drawn from it, and refused when it cannot be drawn; read back,
//   it is drawn again, or answered as plain bytes when it cannot be.
// - Other markup (its bytes HTML or XML, or declared as HTML, XHTML or XML)
//   is refused; read back, it is answered as plain bytes.
// - A medium declared as one of the allowed audio or image types keeps it.
// - Anything else (no type, an unknown one, text/plain) is stored and
//   answered as application/octet-stream.
//
// So no stored bytes ever reach a browser under a type it would run as a
// page, whichever way they are opened; a picture or a recording keeps
// playing and showing as before.

// What is stored for a medium the user brings, named `name` in a refusal
// ("chart.svg: …") so the user knows which file to mend.
Result<MediaBlob> storableMedia(MediaBlob medium, std::string_view name);

// What is answered for a stored medium, which an earlier version may have
// stored under any type: never refused, so a test stored before keeps
// opening, with whatever could run turned into plain bytes.
MediaBlob answerableMedia(MediaBlob medium);

}  // namespace tavrin::media
