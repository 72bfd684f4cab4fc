#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::host {

// The bytes of a standard base64 text (A–Z, a–z, 0–9, "+", "/"; "=" only as
// the last one or two characters; length a multiple of four). Anything else
// is refused rather than decoded in part, so a page cannot write a file with
// bytes it did not mean. Unused low bits of the last character are ignored,
// as every common decoder does.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace tavrin::host
