#pragma once

#include <vector>

#include "core/common/json.hpp"
#include "core/library/history_entries.hpp"

namespace tavrin::library {

// Both read the objective entries among `entries` (the history's items, in
// the order the history lists them) and skip the others.

// One item per (library id, section, question number) answered wrongly at
// least once: {book, test, type, typeName, section, n, wrong, attempts,
// given, expected, blank, entryId}, the last four from the latest wrong
// attempt (`blank`: nothing was given in it). Attempts
// are taken oldest first; items by wrong answers, most first, ties in the
// order they were met.
Json aggregateMistakes(const std::vector<const HistoryItem*>& entries);

// Per question type over every marked question: {type, typeName, attempts,
// wrong, percent}, by error rate, highest first, ties in the order first seen.
// Types without a wrong answer are listed at 0 %.
Json questionTypeErrorRates(const std::vector<const HistoryItem*>& entries);

}  // namespace tavrin::library
