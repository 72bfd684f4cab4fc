#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tavrin::json_bytes {

// Whether the eight bytes at `at` stand in a JSON text as themselves: ASCII,
// no control character, no quotation mark, no backslash. Long texts are read
// and written a block at a time while this holds.
inline bool plainBlock(const char* at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  auto hasZeroByte = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  bool control = ((w - kOnes * 0x20) & ~w & kHighs) != 0;
  return (w & kHighs) == 0 && !control && !hasZeroByte(w ^ (kOnes * '"')) && !hasZeroByte(w ^ (kOnes * '\\'));
}

}  // namespace tavrin::json_bytes
