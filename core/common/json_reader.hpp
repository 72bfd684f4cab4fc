#pragma once

#include <optional>
#include <string_view>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin {

// Deeper documents are refused: no document of ours nests more than a dozen
// levels, and unbounded depth would let a hostile file exhaust the stack of
// whatever walks the value later.
inline constexpr int kMaxJsonDepth = 256;

// Parses outside JSON text. The failure's message is the parser's own
// description of the fault (malformed UTF-8, a number out of range, nesting
// beyond kMaxJsonDepth, a syntax error with its line and column).
Result<Json> readJson(std::string_view text);

// The first way readJson tries: well-formed JSON read in runs, eight bytes at
// a time through long texts. Nothing when it leaves the text to the
// library's parser (a fault, a number out of range, a byte-order mark, depth
// beyond the limit), which readJson then uses, so that outcomes and messages
// stay the library's.
std::optional<Json> readJsonQuickly(std::string_view text);

}  // namespace tavrin
