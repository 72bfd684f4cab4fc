#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/objective/normalise_answer.hpp"

namespace tavrin::objective {

struct Comparison {
  bool hit = false;
  // The answer matched only after normalisation, so review can say it was
  // accepted leniently.
  bool lenient = false;
};

// Compares a typed or chosen answer with the accepted answers of its key
// entry. An answer of nothing but white space never earns a mark, whatever
// the normalisation flags say.
Comparison compareAnswer(std::string_view given, const std::vector<std::string>& accepted,
                         const Normalization& normalization);

}  // namespace tavrin::objective
