#pragma once

#include <string>
#include <string_view>

#include "core/common/json.hpp"

namespace tavrin::objective {

// The two normalisation steps an answer key may switch off. Each step runs
// unless the key says exactly false, so a key without the object gets both.
struct Normalization {
  bool trimWhitespace = true;
  bool caseInsensitive = true;

  // Reads the optional `normalization` object of a validated key.
  static Normalization fromKey(const Json& key);
};

// Collapses white space runs to one blank and trims, then lower-cases with the
// root locale, each step as the key allows.
std::string normaliseAnswer(std::string_view text, const Normalization& normalization);

}  // namespace tavrin::objective
