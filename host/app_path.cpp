/*
 * Copies a path into a new string, turning each %XX into one byte, and returns the input as it
 * came at the first escape it cannot accept.
 */
#include "host/app_path.hpp"

#include <optional>

namespace tavrin::host {

namespace {

std::optional<int> hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

}  // namespace

std::string decodedPath(std::string_view path) {
  std::string decoded;
  decoded.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      decoded.push_back(path[i]);
      continue;
    }
    std::optional<int> high = i + 2 < path.size() ? hexValue(path[i + 1]) : std::nullopt;
    std::optional<int> low = i + 2 < path.size() ? hexValue(path[i + 2]) : std::nullopt;
    if (!high || !low || (*high == 0 && *low == 0)) return std::string(path);
    decoded.push_back(static_cast<char>(*high * 16 + *low));
    // Steps over both digits, so output is not decoded again: "%2541" gives "%41", not "A".
    i += 2;
  }
  return decoded;
}

}  // namespace tavrin::host
