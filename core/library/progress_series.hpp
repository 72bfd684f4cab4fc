#pragma once

#include <vector>

#include "core/common/json.hpp"
#include "core/library/history_entries.hpp"

namespace tavrin::library {

// The history's band over time: {sections: [{section, points}]}, Listening
// then Reading, each with the points {entryId, date, band, formattedBand,
// raw, total, fullLength} of its visible entries, oldest first (equal dates
// in the order given). A section never sat has no points. Writing and
// Speaking have no band of ours and are not drawn.
Json progressSeries(const std::vector<HistoryItem>& items);

}  // namespace tavrin::library
