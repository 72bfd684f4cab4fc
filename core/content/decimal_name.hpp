#pragma once

#include <string>
#include <string_view>

namespace tavrin::content {

// Answer-key entries are named by decimal digit strings of any length
// ("12", "012", or a thousand nines). They are compared as numbers without
// converting them, so no name can overflow.

// True for a non-empty string of ASCII digits only.
bool isDecimalName(std::string_view name);

// The digits without leading zeros ("007" → "7", "000" → "0").
std::string canonicalDecimal(std::string_view digits);

// Orders canonical digit strings by numeric value.
bool decimalLess(std::string_view a, std::string_view b);

}  // namespace tavrin::content
