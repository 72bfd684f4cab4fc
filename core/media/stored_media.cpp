/*
 * Sorts a medium into one of four verdicts from its declared type and its sniffed bytes, then
 * turns the verdict into the blob to store or to answer. Both public functions share the verdict
 * and differ in failure: storing reports a refusal or a drawing error under the medium's name,
 * while answering falls back to the opaque type.
 */
#include "core/media/stored_media.hpp"

#include <string>
#include <utility>

#include "core/media/media_type.hpp"
#include "core/media/svg_image.hpp"

namespace tavrin::media {

namespace {

enum class Verdict { Keep, Draw, Refuse, Opaque };

Verdict judge(const MediaBlob& medium) {
  std::string essence = typeEssence(medium.type);
  SniffedContent content = sniffContent(medium.bytes);
  // Tested before the markup rule, because isMarkupType also matches "image/svg+xml" by its "+xml"
  // ending and would have it refused instead of drawn.
  if (essence == "image/svg+xml" || content == SniffedContent::Svg) return Verdict::Draw;
  // The bytes outrank the declared type here: HTML declared as "image/png" is refused.
  if (content == SniffedContent::Markup || isMarkupType(essence)) return Verdict::Refuse;
  return isAllowedMediaType(essence) ? Verdict::Keep : Verdict::Opaque;
}

// The declared type in its essence's lower case, with its parameters
// ("audio/webm;codecs=opus") when they are plain printable text, as they go
// into a header line.
std::string keptType(std::string_view type) {
  std::string essence = typeEssence(type);
  std::size_t parameters = type.find(';');
  if (parameters == std::string_view::npos) return essence;
  // One character outside the printable range drops all the parameters, not just the one that
  // holds it.
  for (char c : type)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return essence;
  return essence + std::string(type.substr(parameters));
}

MediaBlob opaque(MediaBlob medium) { return MediaBlob{std::move(medium.bytes), std::string(kOpaqueType)}; }

}  // namespace

Result<MediaBlob> storableMedia(MediaBlob medium, std::string_view name) {
  switch (judge(medium)) {
    case Verdict::Keep:
      return MediaBlob{std::move(medium.bytes), keptType(medium.type)};
    case Verdict::Draw: {
      Result<std::string> png = svgAsPng(medium.bytes);
      if (!png.ok()) return Failure::error(std::string(name) + ": " + png.failure().message);
      return MediaBlob{std::move(png.value()), "image/png"};
    }
    case Verdict::Refuse:
      return Failure::error(std::string(name) +
                            ": a web page or an XML document cannot be stored as an image or a recording.");
    case Verdict::Opaque:
      break;
  }
  return opaque(std::move(medium));
}

MediaBlob answerableMedia(MediaBlob medium) {
  switch (judge(medium)) {
    case Verdict::Keep:
      return MediaBlob{std::move(medium.bytes), keptType(medium.type)};
    case Verdict::Draw: {
      Result<std::string> png = svgAsPng(medium.bytes);
      // The drawing only read the bytes, so they are still whole for the opaque answer below.
      if (!png.ok()) break;
      return MediaBlob{std::move(png.value()), "image/png"};
    }
    case Verdict::Refuse:
    case Verdict::Opaque:
      break;
  }
  return opaque(std::move(medium));
}

}  // namespace tavrin::media
