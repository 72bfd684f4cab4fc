#pragma once

#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "core/library/history_entries.hpp"

namespace tavrin::library {

// A completed full mock as one result, from the history entries of its run:
// {runId, listening, reading, writing}, Listening and Reading as {entryId,
// formattedBand}, Writing as {entryId, words: [task 1, task 2]}; a section
// without an entry of the run is null. Null when no run is named. When a
// section was stored twice (a crash between two writes), the newest entry
// counts, as the list shows it first.
Json fullMockResult(const std::vector<HistoryItem>& items, const std::string& runId);

}  // namespace tavrin::library
