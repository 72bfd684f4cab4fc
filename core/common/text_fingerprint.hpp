#pragma once

#include <string>
#include <string_view>

namespace tavrin::text {

// A short name for the exact bytes of a text: its length and a 64-bit hash,
// as "<length>:<16 hex digits>". Equal texts always have equal fingerprints;
// different texts all but never do. It tells whether a text is still the one
// something was derived from without keeping the text itself. It is not a
// defence against a text made on purpose to collide, and it is only compared
// with fingerprints made by this program, so a different one means "derive
// again", never "damaged".
std::string fingerprint(std::string_view bytes);

}  // namespace tavrin::text
