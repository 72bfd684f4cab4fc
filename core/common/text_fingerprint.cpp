/*
 * Hashes a text in 32-byte stripes over four lanes, folds the lanes and the length into one 64-bit
 * value, mixes in the leftover bytes and prints the result behind the text's length. The helpers
 * share no state, and their unsigned arithmetic relies on wrapping.
 */
#include "core/common/text_fingerprint.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tavrin::text {

namespace {

// The constants and rounds of the well-known 64-bit multiply-rotate hash with
// four independent lanes: the lanes keep the processor's multipliers busy, so
// hashing runs at about the speed of reading memory.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

std::uint64_t rotateLeft(std::uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

// Copied with memcpy because the address may be unaligned. The bytes are taken in the machine's
// own order, so the hash depends on it.
std::uint64_t word64(const char* at) {
  std::uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint32_t word32(const char* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint64_t round(std::uint64_t lane, std::uint64_t input) {
  return rotateLeft(lane + input * kPrime2, 31) * kPrime1;
}

std::uint64_t merge(std::uint64_t hash, std::uint64_t lane) { return (hash ^ round(0, lane)) * kPrime1 + kPrime4; }

std::uint64_t hash64(std::string_view bytes) {
  const char* at = bytes.data();
  const char* end = at + bytes.size();
  std::uint64_t hash;
  if (bytes.size() >= 32) {
    std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    for (; at + 32 <= end; at += 32) {
      lanes[0] = round(lanes[0], word64(at));
      lanes[1] = round(lanes[1], word64(at + 8));
      lanes[2] = round(lanes[2], word64(at + 16));
      lanes[3] = round(lanes[3], word64(at + 24));
    }
    hash = rotateLeft(lanes[0], 1) + rotateLeft(lanes[1], 7) + rotateLeft(lanes[2], 12) + rotateLeft(lanes[3], 18);
    for (std::uint64_t lane : lanes) hash = merge(hash, lane);
  } else {
    hash = kPrime5;
  }
  hash += bytes.size();
  // Fewer than 32 bytes remain here. A text of 45 bytes takes one stripe, one 8-byte word, one
  // 4-byte word and one single byte.
  for (; at + 8 <= end; at += 8) hash = rotateLeft(hash ^ round(0, word64(at)), 27) * kPrime1 + kPrime4;
  if (at + 4 <= end) {
    hash = rotateLeft(hash ^ (word32(at) * kPrime1), 23) * kPrime2 + kPrime3;
    at += 4;
  }
  // The cast keeps bytes above 127 from being sign-extended where char is signed.
  for (; at < end; ++at) hash = rotateLeft(hash ^ (static_cast<unsigned char>(*at) * kPrime5), 11) * kPrime1;
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

}  // namespace

std::string fingerprint(std::string_view bytes) {
  // Sixteen digits, zero-padded to a fixed width, and the terminating zero.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash64(bytes)));
  return std::to_string(bytes.size()) + ":" + hex;
}

}  // namespace tavrin::text
