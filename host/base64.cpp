/*
 * Decodes base64 in one pass through a lookup table built at compile time, gathering six bits per
 * character and emitting a byte whenever eight are held.
 */
#include "host/base64.hpp"

#include <array>
#include <cstdint>

namespace tavrin::host {

namespace {

constexpr int kNotBase64 = -1;

constexpr std::array<int, 256> kValues = [] {
  std::array<int, 256> values{};
  values.fill(kNotBase64);
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < alphabet.size(); ++i) values[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  return values;
}();

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  // The length is a non-zero multiple of four here, so size() - 2 is in range. Any "=" left in
  // `letters` fails the table lookup.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string_view letters = text.substr(0, text.size() - padding);

  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  uint32_t bits = 0;
  int held = 0;
  for (char c : letters) {
    int value = kValues[static_cast<unsigned char>(c)];
    if (value == kNotBase64) return std::nullopt;
    // "QUI=" is 16, 20, 8: twelve bits give 0x41 and leave four, ten give 0x42 and leave two.
    bits = (bits << 6) | static_cast<uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<char>((bits >> held) & 0xFF));
    }
  }
  return bytes;
}

}  // namespace tavrin::host
