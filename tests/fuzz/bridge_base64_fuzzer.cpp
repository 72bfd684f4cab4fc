// The base64 text a page sends with write_file. The decoder must accept and
// refuse exactly what the window host accepted before it moved off GLib, give
// GLib's bytes for what it accepts, and give back any bytes it is handed
// after they are encoded.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/base64.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using tavrin::host::decodeBase64;

namespace {

// The window host's check before its decoder moved: length a multiple of
// four, letters of the alphabet, "=" only in the last two places and nothing
// after it.
bool acceptedBefore(std::string_view text) {
  if (text.size() % 4 != 0) return false;
  size_t padding = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool letter = g_ascii_isalnum(c) || c == '+' || c == '/';
    if (c == '=' && i + 2 >= text.size()) {
      ++padding;
      continue;
    }
    if (!letter || padding > 0) return false;
  }
  return true;
}

std::string glibDecoded(std::string_view text) {
  std::string copy(text);
  gsize size = 0;
  guchar* data = g_base64_decode(copy.c_str(), &size);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  g_free(data);
  return bytes;
}

std::string glibEncoded(std::string_view bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out(text);
  g_free(text);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  std::optional<std::string> decoded = decodeBase64(input);
  FUZZ_CHECK(decoded.has_value() == acceptedBefore(input));
  if (decoded) {
    FUZZ_CHECK(*decoded == glibDecoded(input));
    size_t padding = input.size() - (input.find_last_not_of('=') + 1);
    FUZZ_CHECK(decoded->size() == input.size() / 4 * 3 - padding);
  }

  std::optional<std::string> roundTrip = decodeBase64(glibEncoded(input));
  FUZZ_CHECK(roundTrip.has_value() && *roundTrip == input);
  return 0;
}
