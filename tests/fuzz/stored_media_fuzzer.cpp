// Bytes a user brings as a medium, judged as the engine judges every medium
// it stores (media::storableMedia) under a declared type the first byte
// chooses, and as it answers a stored one (media::answerableMedia). An SVG
// document is drawn into a PNG of at most 4096 pixels a side or refused with
// a message naming the file; nothing comes back under a type a browser would
// run as a page; never a crash, a leak or a hang.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/media/media_type.hpp"
#include "core/media/stored_media.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

namespace {

constexpr std::array<std::string_view, 8> kDeclared = {
    "image/svg+xml",         "image/png", "", "text/html", "audio/mpeg", "image/gif", "application/xml",
    "audio/webm;codecs=opus"};

std::uint32_t bigEndianAt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

// What any answer or stored medium must be: under an allowed type or as
// plain bytes, and a drawn picture within the size bound.
void checkSafe(const media::MediaBlob& medium) {
  std::string essence = media::typeEssence(medium.type);
  FUZZ_CHECK(media::isAllowedMediaType(essence) || medium.type == media::kOpaqueType);
  FUZZ_CHECK(medium.type.find_first_of("\r\n") == std::string::npos);
  if (medium.type != media::kOpaqueType) {
    media::SniffedContent content = media::sniffContent(medium.bytes);
    FUZZ_CHECK(content != media::SniffedContent::Svg && content != media::SniffedContent::Markup);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view declared = kDeclared[data[0] % kDeclared.size()];
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  Result<media::MediaBlob> stored = media::storableMedia(media::MediaBlob{bytes, std::string(declared)}, "file.svg");
  if (stored.ok()) {
    checkSafe(stored.value());
    if (stored.value().bytes != bytes) {
      // Only a drawing changes the bytes, and it is a PNG within the bound.
      const std::string& png = stored.value().bytes;
      FUZZ_CHECK(stored.value().type == "image/png");
      FUZZ_CHECK(media::sniffContent(png) == media::SniffedContent::Png && png.size() >= 24);
      std::uint32_t width = bigEndianAt(png, 16);
      std::uint32_t height = bigEndianAt(png, 20);
      FUZZ_CHECK(width >= 1 && width <= 4096 && height >= 1 && height <= 4096);
    }
  } else {
    FUZZ_CHECK(stored.failure().message.starts_with("file.svg: "));
  }

  media::MediaBlob answered = media::answerableMedia(media::MediaBlob{bytes, std::string(declared)});
  checkSafe(answered);
  return 0;
}
